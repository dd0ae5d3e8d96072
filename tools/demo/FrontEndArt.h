// The front end's pictures: the title picture, the cities' backdrop and street maps, the
// race-type icons, medals, the padlock and the tab pictograms of the menu sheet.
#pragma once
#include "DemoPalette.h"
#include "content/PixelCanvas.h"

namespace demo {

// The menus' colours, which the menu sheet's frames share (the demo's palette).
namespace menu_colours {
using demo::kAmber;
using demo::kOrange;
using demo::kPale;
using demo::kWhite;
}  // namespace menu_colours

constexpr int kTitleW = 854, kTitleH = 480;
constexpr int kCityMapW = 280, kCityMapH = 180;

// Dusk over a city skyline, a road running into it and the game's name.
content::Canvas TitlePicture();
// The location screen's backdrop: the skyline at night over the harbour.
content::Canvas CityBackdrop();
// City c's streets from above: a river, blocks, parks and its race route in orange.
content::Canvas CityMap(int city);
// Race type 1-11 on a w x h icon (0: an empty ring); highlighted in orange.
content::Canvas RaceTypeIcon(int type, bool highlighted, int w, int h);
// Place 1 gold, 2 silver, 3 bronze (0 a plain star).
content::Canvas Medal(int place, int w, int h);
content::Canvas Padlock(int w, int h, content::Argb body, content::Argb shackle);

// What a tab icon of the menu sheet shows, by frame pair.
enum class TabPicture { Wheel, Flag, Sliders, Star, Door, Back, Plus, Car, Pin, Bars, Portrait, Grid, Info, Eye, Drop, Wrench, Piston, Flame, Speaker, Globe };
TabPicture TabPictureOf(int frame);
void DrawTabPicture(content::Canvas& c, TabPicture p, content::Argb ink);

}  // namespace demo
