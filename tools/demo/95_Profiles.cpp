// Saved profiles for the data folder (the host's --data): profiles/new_career holds what a
// first start saves, profiles/career a career in progress for the menus' screenshots (its
// minimap the road outline; the new career's the map picture), each with the general
// package's best results beside it.
#include <string>
#include <vector>

#include "DemoStep.h"
#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "content/ProfileFile.h"

namespace {

bool WriteProfileFolder(const std::string& dir, const content::ProfileDescription& profile,
                        const std::vector<content::SceneResult>& results) {
  return content::MakeDirs(dir) && content::WriteFile(dir + "/data.sav", content::WriteProfile(profile)) &&
         content::WriteFile(dir + "/" + content::ResultsFileName(content::GeneralChunkName(1)),
                            content::WriteResults(results));
}

}  // namespace

KV_DEMO_STEP(95, "saved profiles") {
  const int cities = 6;
  std::vector<content::SceneResult> none(cities);
  for (int i = 0; i < cities; ++i) none[i].numberInPackage = i + 1;

  content::ProfileDescription fresh;
  fresh.language = 0;
  fresh.ownedCars[11] = 1;
  fresh.oneTimeFlags = {1, 1, 1, 1, 1};
  if (!WriteProfileFolder(ctx.outDir + "/profiles/new_career", fresh, none)) return false;

  // Two cities open, three events won (medals, a lost race and a lock on the location
  // screen), a painted and tuned car, three tutorials seen.
  content::ProfileDescription career = fresh;
  // Level 1 (the second level shown): its tree opens the first city's first three events.
  career.totalPoints = 450;
  career.money = 125500;
  career.highestCompletionLevel = 1;
  career.eventsWon = 3;
  career.SetEventWon(0, 0);
  career.SetEventWon(0, 1);
  career.SetEventWon(1, 0);
  for (int e : {0, 1, 2, 4, 5}) career.cityEventLocks[e] = 0;
  career.bestScore[0] = 15400;
  career.bestScore[1] = 9800;
  career.bestScore[4] = 12250;
  // Best places: first and second in the first city's two won events, fifth in its third,
  // third in the second city's first; the first city's last event stays locked.
  career.bestRank[0] = 1;
  career.bestRank[1] = 2;
  career.bestRank[2] = 5;
  career.bestRank[4] = 3;
  career.wins[0] = 2;
  career.wins[1] = 1;
  career.wins[4] = 1;
  // Four cars owned: model 3, which the car table lacks, and three of the table's, the third
  // (model 13) above the career's level, so the garage shows it locked; model 12 between
  // them is for sale and marked new.
  career.ownedCars[3] = 1;
  career.ownedCars[10] = 1;
  career.ownedCars[13] = 1;
  career.newCarMarks[11] = 2;
  career.newCarMarks[3] = 1;
  career.newCarMarks[12] = 1;
  career.lastGarageCar = 1;
  career.selectedGirl = 1;
  career.tuningKits[11][0] = career.tuningKits[11][1] = 1;  // kit 0 owned and fitted
  career.tuningKits[11][6] = 1;                              // kit 3 owned
  content::ProfileAspect paint = content::EmptyAspect();
  paint.groups[0][0] = 20.0f;
  paint.groups[0][2] = 1.0f;
  paint.groups[1][0] = 211.0f;
  paint.groups[2][0] = 60.0f;
  paint.groups[2][1] = -1.0f;
  paint.groups[2][2] = 1.0f;
  paint.groups[3][0] = 100.0f;
  paint.decal = 3;
  career.storedAspects[11] = paint;
  career.confirmedAspects[11] = paint;
  career.achievements[0] = {6, 3};
  career.achievements[4] = {1, 288};
  career.tutorialCount = 3;
  career.tutorials[0] = 1500;
  career.tutorials[1] = 1501;
  career.tutorials[2] = 1502;
  std::vector<content::SceneResult> results = none;
  results[0].bestTime = 83450;
  results[0].bestScore = 15400;
  results[0].shortcuts[0] = 1;
  results[1].bestTime = 91020;
  results[1].bestScore = 12250;
  career.minimapStyle = 2;
  return WriteProfileFolder(ctx.outDir + "/profiles/career", career, results);
}
