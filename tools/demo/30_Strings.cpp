// The general package's strings (lib 15): one strings file per language 0 to 7 with the
// texts the start-up, loading, resume, panel and menu screens show, and the loading hints.
#include <map>
#include <string>
#include <vector>

#include "DemoCareer.h"
#include "DemoStep.h"
#include "GeneralContent.h"
#include "content/StringsFile.h"

namespace {

constexpr int kLanguages = 8;
// A car's text on the customisation screens sits at this base plus its model id. Model ids 15 to
// 20 would land on 1300 to 1305, where the city names are, so Language() leaves those out.
constexpr int kCarTextBase = 1285;
// Both ends belong to the range, and they must agree with the city rows of kTexts. A seventh city
// at 1306 needs kLastCityName raised as well; otherwise a car with model id 21 would take its
// place, as the cars are written after kTexts.
constexpr int kFirstCityName = 1300, kLastCityName = 1305;

// Texts by id, in the languages 0 to 4 (languages 5 to 7 show the first).
struct Text {
  // Put works out the text's slot from this number alone, so the rows need not stand in numeric
  // order and can be grouped by screen.
  int id;
  // The columns are English, French, German, Italian and Spanish, in the order of languages 0 to
  // 4. All five have to be filled even where the word is the same: a column left out would be a
  // null pointer, and Put's std::string parameter cannot be built from one.
  const char* text[5];
};

// Language() writes this table first, so a later table that names the same id replaces the text
// given here, and of two rows with one id the lower one stays. The literals must reach Put as
// UTF-8, accents included. Where a text has %s, its five translations hold the same number of
// them: two in 1689, one in 1693. Values are filled in by order, so a translation has to be worded
// to keep that order.
const Text kTexts[] = {
    {14, {"YES", "OUI", "JA", "SÌ", "SÍ"}},
    {15, {"NO", "NON", "NEIN", "NO", "NO"}},
    {19, {"LOADING", "CHARGEMENT", "LADEN", "CARICAMENTO", "CARGANDO"}},
    {20, {"TAP TO CONTINUE", "TOUCHEZ POUR CONTINUER", "TIPPEN ZUM FORTFAHREN", "TOCCA PER CONTINUARE",
          "TOCA PARA CONTINUAR"}},
    {24, {"KM/H", "KM/H", "KM/H", "KM/H", "KM/H"}},
    {25, {"MPH", "MPH", "MPH", "MPH", "MPH"}},
    {118, {"-", "-", "-", "-", "-"}},
    {139,
     {"THE GAME DATA CANNOT BE READ. TAP TO QUIT.", "LES DONNÉES DU JEU SONT ILLISIBLES. TOUCHEZ POUR QUITTER.",
      "DIE SPIELDATEN SIND NICHT LESBAR. TIPPEN ZUM BEENDEN.", "I DATI DEL GIOCO NON SONO LEGGIBILI. TOCCA PER USCIRE.",
      "NO SE PUEDEN LEER LOS DATOS. TOCA PARA SALIR."}},
    {140, {"RESUMING", "REPRISE", "FORTSETZEN", "RIPRESA", "REANUDANDO"}},
    {1045, {"NEXT", "SUIVANT", "WEITER", "AVANTI", "SIGUIENTE"}},
    {1154, {"OK", "OK", "OK", "OK", "OK"}},
    {1155, {"CANCEL", "ANNULER", "ABBRECHEN", "ANNULLA", "CANCELAR"}},
    {1643, {"HINT", "ASTUCE", "TIPP", "CONSIGLIO", "CONSEJO"}},
    // Tuning types.
    {1587, {"ENGINE", "MOTEUR", "MOTOR", "MOTORE", "MOTOR"}},
    {1588, {"TURBO", "TURBO", "TURBO", "TURBO", "TURBO"}},
    {1589, {"EXHAUST", "ÉCHAPPEMENT", "AUSPUFF", "SCARICO", "ESCAPE"}},
    {1590, {"NITRO", "NITRO", "NITRO", "NITRO", "NITRO"}},
    {1591, {"TYRES", "PNEUS", "REIFEN", "PNEUMATICI", "NEUMÁTICOS"}},
    {1595, {"BRAKES", "FREINS", "BREMSEN", "FRENI", "FRENOS"}},
    {1221, {"SUSPENSION", "SUSPENSION", "FAHRWERK", "SOSPENSIONI", "SUSPENSIÓN"}},
    {1594, {"GEARBOX", "BOÎTE", "GETRIEBE", "CAMBIO", "CAJA DE CAMBIOS"}},
    // The boost types, which also label the stat panel's last two bars.
    {1599, {"BOOST TANK", "RÉSERVOIR BOOST", "BOOST-TANK", "SERBATOIO BOOST", "DEPÓSITO BOOST"}},
    {1598, {"BOOST POWER", "PUISSANCE BOOST", "BOOST-KRAFT", "POTENZA BOOST", "POTENCIA BOOST"}},
    // Race types (the short tips are the race hints' lines).
    {1383, {"RACE", "COURSE", "RENNEN", "GARA", "CARRERA"}},
    {1385, {"ESCAPE", "ÉVASION", "FLUCHT", "FUGA", "HUIDA"}},
    {1387, {"CIRCUIT", "CIRCUIT", "RUNDKURS", "CIRCUITO", "CIRCUITO"}},
    {1389, {"SPEED TRAP", "RADAR", "RADARFALLE", "AUTOVELOX", "RADAR"}},
    {1390, {"SPEED CHALLENGE", "DÉFI VITESSE", "TEMPO-DUELL", "SFIDA VELOCITÀ", "RETO DE VELOCIDAD"}},
    {1392, {"CHASE", "POURSUITE", "VERFOLGUNG", "INSEGUIMENTO", "PERSECUCIÓN"}},
    {1394, {"SPRINT", "SPRINT", "SPRINT", "SPRINT", "SPRINT"}},
    {1396, {"DRIFT", "DRIFT", "DRIFT", "DRIFT", "DERRAPE"}},
    {1398, {"TIME ATTACK", "CONTRE LA MONTRE", "ZEITRENNEN", "A TEMPO", "CONTRARRELOJ"}},
    {1400, {"DUEL", "DUEL", "DUELL", "DUELLO", "DUELO"}},
    {1402, {"ELIMINATION", "ÉLIMINATION", "AUSSCHEIDUNG", "ELIMINAZIONE", "ELIMINACIÓN"}},
    {1404, {"FREE RIDE", "BALADE", "FREIE FAHRT", "GIRO LIBERO", "PASEO LIBRE"}},
    // City names, as the loading caption shows them.
    {1300, {"HARBOUR CITY", "VILLE DU PORT", "HAFENSTADT", "CITTÀ DEL PORTO", "CIUDAD DEL PUERTO"}},
    {1301, {"DESERT RIDGE", "CRÊTE DU DÉSERT", "WÜSTENKAMM", "CRESTA DEL DESERTO", "CRESTA DEL DESIERTO"}},
    {1302, {"NORTH HILLS", "COLLINES DU NORD", "NORDHÜGEL", "COLLINE DEL NORD", "COLINAS DEL NORTE"}},
    {1303, {"OLD TOWN", "VIEILLE VILLE", "ALTSTADT", "CITTÀ VECCHIA", "CASCO ANTIGUO"}},
    {1304, {"RIVERSIDE", "BORD DU FLEUVE", "FLUSSUFER", "LUNGOFIUME", "RIBERA"}},
    {1305, {"SUMMIT PASS", "COL DU SOMMET", "GIPFELPASS", "PASSO DELLA VETTA", "PASO DE LA CUMBRE"}},
    {1541, {"BE THE FIRST ACROSS THE LINE.", "PASSEZ LA LIGNE EN PREMIER.", "KOMM ALS ERSTER INS ZIEL.",
            "TAGLIA PER PRIMO IL TRAGUARDO.", "CRUZA LA META EL PRIMERO."}},
    // The menus: on and off, the level line and the tabs and buttons the framework knows.
    {12, {"ON", "OUI", "AN", "SÌ", "SÍ"}},
    {13, {"OFF", "NON", "AUS", "NO", "NO"}},
    {57, {"LEVEL", "NIVEAU", "STUFE", "LIVELLO", "NIVEL"}},
    {1024, {"RACE NOW", "COURSE RAPIDE", "SOFORT FAHREN", "CORRI ORA", "CORRER YA"}},
    {1025, {"CAREER", "CARRIÈRE", "KARRIERE", "CARRIERA", "CARRERA"}},
    {1027, {"OPTIONS", "OPTIONS", "OPTIONEN", "OPZIONI", "OPCIONES"}},
    {1028, {"INFO", "INFOS", "INFO", "INFO", "INFO"}},
    {1032, {"EXIT", "QUITTER", "BEENDEN", "ESCI", "SALIR"}},
    {1033, {"MORE GAMES", "PLUS DE JEUX", "MEHR SPIELE", "ALTRI GIOCHI", "MÁS JUEGOS"}},
    {1203, {"GARAGE", "GARAGE", "GARAGE", "GARAGE", "GARAJE"}},
    {1209, {"BACK", "RETOUR", "ZURÜCK", "INDIETRO", "ATRÁS"}},
    // The race's interface: the cut-scene caption, the race types' counters, the point
    // messages by event (1497-1536), the penalties row and the summary's categories.
    {76, {"TAP TO SKIP", "TOUCHEZ POUR PASSER", "TIPPEN ZUM ÜBERSPRINGEN", "TOCCA PER SALTARE", "TOCA PARA SALTAR"}},
    {113, {"TIME LEFT", "TEMPS RESTANT", "RESTZEIT", "TEMPO RIMASTO", "TIEMPO RESTANTE"}},
    {114, {"CASH", "ARGENT", "GELD", "SOLDI", "DINERO"}},
    {115, {"RIVALS LEFT", "RIVAUX RESTANTS", "GEGNER ÜBRIG", "RIVALI RIMASTI", "RIVALES RESTANTES"}},
    {116, {"BUSTED", "ARRÊTÉ", "ERWISCHT", "ARRESTATO", "ARRESTADO"}},
    {117, {"TAKEDOWNS", "ÉLIMINATIONS", "AUSSCHALTUNGEN", "ELIMINAZIONI", "DERRIBOS"}},
    {1497, {"NEAR MISS", "FRÔLEMENT", "KNAPP VORBEI", "SFIORATO", "POR LOS PELOS"}},
    {1498, {"WRECKAGE", "DÉBRIS", "TRÜMMER", "ROTTAMI", "RESTOS"}},
    {1499, {"GOOD DRIFT", "BON DRIFT", "GUTER DRIFT", "BUON DRIFT", "BUEN DERRAPE"}},
    {1500, {"GREAT DRIFT", "SUPER DRIFT", "STARKER DRIFT", "GRANDE DRIFT", "GRAN DERRAPE"}},
    {1501, {"PERFECT DRIFT", "DRIFT PARFAIT", "PERFEKTER DRIFT", "DRIFT PERFETTO", "DERRAPE PERFECTO"}},
    {1502, {"EDGE DRIFT", "DRIFT AU BORD", "RANDDRIFT", "DRIFT AL LIMITE", "DERRAPE AL LÍMITE"}},
    {1503, {"TAKEDOWN", "ÉLIMINATION", "AUSGESCHALTET", "ELIMINATO", "DERRIBO"}},
    {1504, {"TRIPLE TAKEDOWN", "TRIPLE ÉLIMINATION", "DREIFACH", "TRIPLA", "TRIPLE DERRIBO"}},
    {1505, {"TRAFFIC HIT", "CHOC", "ANGEFAHREN", "URTO", "CHOQUE"}},
    {1506, {"TRAFFIC WRECKED", "ÉPAVE", "SCHROTT", "DISTRUTTO", "DESTROZADO"}},
    {1507, {"BIG AIR", "GRAND SAUT", "GROSSER SPRUNG", "GRAN SALTO", "GRAN SALTO"}},
    {1508, {"AIRBORNE", "EN L'AIR", "IN DER LUFT", "IN VOLO", "EN EL AIRE"}},
    {1509, {"POLICE CHASE", "POURSUITE", "VERFOLGUNG", "INSEGUIMENTO", "PERSECUCIÓN"}},
    {1510, {"COP TAKEDOWN", "POLICE ÉLIMINÉE", "POLIZEI RAUS", "POLIZIA FUORI", "POLICÍA FUERA"}},
    {1511, {"COP TAKEDOWN X2", "POLICE X2", "POLIZEI X2", "POLIZIA X2", "POLICÍA X2"}},
    {1512, {"BUSTED", "ARRÊTÉ", "ERWISCHT", "ARRESTATO", "ARRESTADO"}},
    {1513, {"ARRESTED", "INTERPELLÉ", "FESTGENOMMEN", "FERMATO", "DETENIDO"}},
    {1514, {"ESCAPED", "ÉCHAPPÉ", "ENTKOMMEN", "SCAPPATO", "ESCAPADO"}},
    {1515, {"LOST THEM", "SEMÉS", "ABGEHÄNGT", "SEMINATI", "DESPISTADOS"}},
    {1516, {"CRASH", "ACCIDENT", "UNFALL", "INCIDENTE", "ACCIDENTE"}},
    {1517, {"WIPEOUT", "CARAMBOLAGE", "ABFLUG", "USCITA", "SALIDA"}},
    {1518, {"WALL HIT", "MUR", "MAUER", "MURO", "MURO"}},
    {1519, {"SPIN OUT", "TÊTE-À-QUEUE", "DREHER", "TESTACODA", "TROMPO"}},
    {1520, {"ROLL OVER", "TONNEAU", "ÜBERSCHLAG", "RIBALTATO", "VUELCO"}},
    {1521, {"BONUS", "BONUS", "BONUS", "BONUS", "BONUS"}},
    {1522, {"SKILL BONUS", "BONUS TALENT", "KÖNNER-BONUS", "BONUS ABILITÀ", "BONUS HABILIDAD"}},
    {1523, {"SMASHED", "DÉFONCÉ", "ZERLEGT", "SFONDATO", "DESTROZADO"}},
    {1524, {"IN THE LEAD", "EN TÊTE", "IN FÜHRUNG", "IN TESTA", "EN CABEZA"}},
    {1525, {"LAP BONUS", "BONUS TOUR", "RUNDENBONUS", "BONUS GIRO", "BONUS VUELTA"}},
    {1526, {"NITRO SMASH", "NITRO CHOC", "NITRO-CRASH", "NITRO URTO", "NITRO CHOQUE"}},
    {1527, {"SHORTCUT", "RACCOURCI", "ABKÜRZUNG", "SCORCIATOIA", "ATAJO"}},
    {1528, {"CAROM", "CARAMBOLAGE", "KARAMBOLAGE", "CARAMBOLA", "CARAMBOLA"}},
    {1529, {"CLOSE PASS", "DÉPASSEMENT", "KNAPP ÜBERHOLT", "SORPASSO", "ADELANTAMIENTO"}},
    {1530, {"POWER-UP", "BONUS", "POWER-UP", "POTENZIAMENTO", "POTENCIADOR"}},
    {1531, {"POWER-UP", "BONUS", "POWER-UP", "POTENZIAMENTO", "POTENCIADOR"}},
    {1532, {"REPAIRED", "RÉPARÉ", "REPARIERT", "RIPARATO", "REPARADO"}},
    {1533, {"NITRO FULL", "NITRO PLEIN", "NITRO VOLL", "NITRO PIENO", "NITRO LLENO"}},
    {1534, {"CASH PICK-UP", "ARGENT", "GELD", "SOLDI", "DINERO"}},
    {1535, {"SHIELD", "BOUCLIER", "SCHILD", "SCUDO", "ESCUDO"}},
    {1536, {"PICK-UP", "RAMASSÉ", "EINGESAMMELT", "RACCOLTO", "RECOGIDO"}},
    {1538, {"PENALTIES", "PÉNALITÉS", "STRAFEN", "PENALITÀ", "PENALIZACIONES"}},
    {1619, {"NEAR MISSES", "FRÔLEMENTS", "BEINAHE-UNFÄLLE", "SFIORATE", "ROCES"}},
    {1620, {"DRIFT", "DRIFT", "DRIFT", "DRIFT", "DERRAPE"}},
    {1621, {"JUMPS", "SAUTS", "SPRÜNGE", "SALTI", "SALTOS"}},
    {1622, {"SMASHES", "CASSE", "ZERSTÖRUNG", "DISTRUZIONI", "DESTROZOS"}},
    {1623, {"TAKEDOWNS", "ÉLIMINATIONS", "AUSSCHALTUNGEN", "ELIMINAZIONI", "DERRIBOS"}},
    {1624, {"EXTRAS", "EXTRAS", "EXTRAS", "EXTRA", "EXTRAS"}},
    {1625, {"BONUSES", "BONUS", "BONI", "BONUS", "BONIFICACIONES"}},
    // The front end: title, main menu, career hub and the location choice.
    {119, {"DEMO EDITION 1.0", "ÉDITION DÉMO 1.0", "DEMO-AUSGABE 1.0", "EDIZIONE DEMO 1.0", "EDICIÓN DEMO 1.0"}},
    {1410, {"MAIN MENU", "MENU PRINCIPAL", "HAUPTMENÜ", "MENU PRINCIPALE", "MENÚ PRINCIPAL"}},
    {1698, {"DO YOU REALLY WANT TO QUIT THE GAME?", "VOULEZ-VOUS VRAIMENT QUITTER LE JEU ?",
            "WILLST DU DAS SPIEL WIRKLICH BEENDEN?", "VUOI DAVVERO USCIRE DAL GIOCO?", "¿SEGURO QUE QUIERES SALIR DEL JUEGO?"}},
    {1205, {"GARAGE", "GARAGE", "GARAGE", "GARAGE", "GARAJE"}},
    {1206, {"LOCATIONS", "LIEUX", "ORTE", "LUOGHI", "LUGARES"}},
    {1210, {"START RACE", "COURSE !", "LOS!", "VIA!", "¡A CORRER!"}},
    {1216, {"GARAGE", "GARAGE", "GARAGE", "GARAGE", "GARAJE"}},
    {1217, {"QUICK RACE", "COURSE RAPIDE", "SCHNELLES RENNEN", "GARA VELOCE", "CARRERA RÁPIDA"}},
    {1273, {"LOCKED", "VERROUILLÉ", "GESPERRT", "BLOCCATO", "BLOQUEADO"}},
    {1339, {"STATISTICS", "STATISTIQUES", "STATISTIK", "STATISTICHE", "ESTADÍSTICAS"}},
    {1352, {"PREVIOUS", "PRÉCÉDENT", "ZURÜCK", "PRECEDENTE", "ANTERIOR"}},
    {1353, {"NEXT", "SUIVANT", "WEITER", "SUCCESSIVO", "SIGUIENTE"}},
    {1464, {"PICTURES", "PHOTOS", "BILDER", "IMMAGINI", "IMÁGENES"}},
    {1542, {"EVENT 1", "ÉPREUVE 1", "EVENT 1", "EVENTO 1", "EVENTO 1"}},
    {1543, {"EVENT 2", "ÉPREUVE 2", "EVENT 2", "EVENTO 2", "EVENTO 2"}},
    {1544, {"EVENT 3", "ÉPREUVE 3", "EVENT 3", "EVENTO 3", "EVENTO 3"}},
    {1545, {"EVENT 4", "ÉPREUVE 4", "EVENT 4", "EVENTO 4", "EVENTO 4"}},
    // The race's skill messages (the points or the lap time follow the text), the drivers'
    // names and the loss reasons, whose placeholders take the numbers in order.
    {36, {"DRIFT", "DÉRAPAGE", "DRIFT", "DERAPATA", "DERRAPE"}},
    {37, {"BEST LAP", "MEILLEUR TOUR", "BESTE RUNDE", "GIRO MIGLIORE", "MEJOR VUELTA"}},
    {39, {"TOP SPEED", "VITESSE MAX", "HÖCHSTTEMPO", "VELOCITÀ MAX", "VELOCIDAD MÁX"}},
    {40, {"BONUS", "BONUS", "BONUS", "BONUS", "BONUS"}},
    {41, {"OVERTAKE", "DÉPASSEMENT", "ÜBERHOLT", "SORPASSO", "ADELANTAMIENTO"}},
    {58, {"ACE", "ACE", "ACE", "ACE", "ACE"}},
    {59, {"VIPER", "VIPER", "VIPER", "VIPER", "VIPER"}},
    {60, {"BLAZE", "BLAZE", "BLAZE", "BLAZE", "BLAZE"}},
    {61, {"NOVA", "NOVA", "NOVA", "NOVA", "NOVA"}},
    {62, {"RAVEN", "RAVEN", "RAVEN", "RAVEN", "RAVEN"}},
    {63, {"JINX", "JINX", "JINX", "JINX", "JINX"}},
    {64, {"DUKE", "DUKE", "DUKE", "DUKE", "DUKE"}},
    {65, {"SABLE", "SABLE", "SABLE", "SABLE", "SABLE"}},
    {74, {"YOU", "VOUS", "DU", "TU", "TÚ"}},
    {1686, {"YOU FINISHED OUT OF THE TOP THREE.", "VOUS ÊTES HORS DU PODIUM.", "DU BIST NICHT AUF DEM PODIUM.",
            "SEI FUORI DAL PODIO.", "HAS QUEDADO FUERA DEL PODIO."}},
    {1687, {"YOU WERE ELIMINATED.", "VOUS ÊTES ÉLIMINÉ.", "DU BIST AUSGESCHIEDEN.", "SEI STATO ELIMINATO.",
            "HAS SIDO ELIMINADO."}},
    {1688, {"YOUR RIVAL WON THE DUEL.", "VOTRE RIVAL A GAGNÉ LE DUEL.", "DEIN RIVALE HAT DAS DUELL GEWONNEN.",
            "IL RIVALE HA VINTO IL DUELLO.", "TU RIVAL HA GANADO EL DUELO."}},
    {1689, {"%s OF %s SKILL POINTS.", "%s SUR %s POINTS.", "%s VON %s PUNKTEN.", "%s SU %s PUNTI.",
            "%s DE %s PUNTOS."}},
    {1690, {"%s OF %s TAKEDOWNS.", "%s SUR %s ÉLIMINATIONS.", "%s VON %s TAKEDOWNS.", "%s SU %s ABBATTIMENTI.",
            "%s DE %s DERRIBOS."}},
    {1691, {"%s OF %s MONEY.", "%s SUR %s D'ARGENT.", "%s VON %s GELD.", "%s SU %s DI DENARO.", "%s DE %s DINERO."}},
    {1692, {"TIME IS UP.", "LE TEMPS EST ÉCOULÉ.", "DIE ZEIT IST UM.", "TEMPO SCADUTO.", "SE ACABÓ EL TIEMPO."}},
    {1693, {"BUSTED %s TIMES.", "ARRÊTÉ %s FOIS.", "%s MAL ERWISCHT.", "FERMATO %s VOLTE.", "ARRESTADO %s VECES."}},
    // The garage, its free view, the tuning screen and the colours.
    {1035, {"NOT ENOUGH MONEY FOR THIS CAR YET. WIN RACES TO EARN MORE.", "PAS ENCORE ASSEZ D'ARGENT POUR CETTE VOITURE.",
            "NOCH NICHT GENUG GELD FÜR DIESES AUTO.", "NON HAI ANCORA ABBASTANZA SOLDI PER QUESTA AUTO.",
            "AÚN NO TIENES DINERO PARA ESTE COCHE."}},
    {1342, {"BUY", "ACHETER", "KAUFEN", "COMPRA", "COMPRAR"}},
    {1348, {"PREVIOUS CAR", "VOITURE PRÉCÉDENTE", "VORIGES AUTO", "AUTO PRECEDENTE", "COCHE ANTERIOR"}},
    {1349, {"NEXT CAR", "VOITURE SUIVANTE", "NÄCHSTES AUTO", "AUTO SUCCESSIVA", "COCHE SIGUIENTE"}},
    {1368, {"BUY THIS CAR?", "ACHETER CETTE VOITURE ?", "DIESES AUTO KAUFEN?", "COMPRARE QUESTA AUTO?", "¿COMPRAR ESTE COCHE?"}},
    {1479, {"COLOURS", "COULEURS", "FARBEN", "COLORI", "COLORES"}},
    {1480, {"TUNING", "RÉGLAGES", "TUNING", "ELABORAZIONE", "PREPARACIÓN"}},
    {1484, {"DECALS", "STICKERS", "AUFKLEBER", "ADESIVI", "VINILOS"}},
    {1539, {"UNLOCKED AT LEVEL", "DÉBLOQUÉ AU NIVEAU", "FREI AB STUFE", "SBLOCCATO AL LIVELLO", "SE DESBLOQUEA EN EL NIVEL"}},
    {1582, {"BUY", "ACHETER", "KAUFEN", "COMPRA", "COMPRAR"}},
    {1583, {"ENGINE", "MOTEUR", "MOTOR", "MOTORE", "MOTOR"}},
    {1584, {"HANDLING", "TENUE", "FAHRVERHALTEN", "GUIDA", "MANEJO"}},
    {1585, {"BOOST", "BOOST", "BOOST", "BOOST", "BOOST"}},
    {1592, {"TOP SPEED", "VITESSE MAX", "HÖCHSTTEMPO", "VELOCITÀ MAX", "VELOCIDAD MÁX"}},
    {1593, {"SPEED", "VITESSE", "TEMPO", "VELOCITÀ", "VELOCIDAD"}},
    {1596, {"ACCELERATION", "ACCÉLÉRATION", "BESCHLEUNIGUNG", "ACCELERAZIONE", "ACELERACIÓN"}},
    {1597, {"GRIP", "ADHÉRENCE", "GRIFF", "ADERENZA", "AGARRE"}},
    {1604, {"OWNED", "ACQUIS", "GEKAUFT", "POSSEDUTO", "COMPRADO"}},
    {1605, {"NOT ENOUGH MONEY", "PAS ASSEZ D'ARGENT", "ZU WENIG GELD", "SOLDI INSUFFICIENTI", "DINERO INSUFICIENTE"}},
    {1608, {"BUY AND FIT THIS PART?", "ACHETER ET MONTER CETTE PIÈCE ?", "DIESES TEIL KAUFEN UND EINBAUEN?",
            "COMPRARE E MONTARE QUESTO PEZZO?", "¿COMPRAR Y MONTAR ESTA PIEZA?"}},
    {1609, {"BUY THE LOWER LEVELS OF THIS PART FIRST.", "ACHETEZ D'ABORD LES NIVEAUX INFÉRIEURS DE CETTE PIÈCE.",
            "KAUFE ZUERST DIE UNTEREN STUFEN DIESES TEILS.", "COMPRA PRIMA I LIVELLI INFERIORI DI QUESTO PEZZO.",
            "COMPRA ANTES LOS NIVELES INFERIORES DE ESTA PIEZA."}},
    {1610, {"CHOOSE A PART", "CHOISISSEZ UNE PIÈCE", "WÄHLE EIN TEIL", "SCEGLI UN PEZZO", "ELIGE UNA PIEZA"}},
    {1618, {"YOU DO NOT HAVE ENOUGH MONEY FOR THIS CAR.", "VOUS N'AVEZ PAS ASSEZ D'ARGENT POUR CETTE VOITURE.",
            "DU HAST NICHT GENUG GELD FÜR DIESES AUTO.", "NON HAI ABBASTANZA SOLDI PER QUESTA AUTO.",
            "NO TIENES DINERO SUFICIENTE PARA ESTE COCHE."}},
    {1635, {"PAINT PARTS", "PEINDRE", "LACKIEREN", "VERNICIA", "PINTAR"}},
    {1642, {"FREE VIEW", "VUE LIBRE", "FREIE SICHT", "VISTA LIBERA", "VISTA LIBRE"}},
    // The options, the language choice, help, credits and the career record.
    {2, {"LANGUAGE", "LANGUE", "SPRACHE", "LINGUA", "IDIOMA"}},
    {1213, {"DONE", "OK", "FERTIG", "FATTO", "LISTO"}},
    {1242, {"SOUND", "SON", "TON", "AUDIO", "SONIDO"}},
    {1243, {"EFFECTS", "EFFETS", "EFFEKTE", "EFFETTI", "EFECTOS"}},
    {1244, {"MUSIC", "MUSIQUE", "MUSIK", "MUSICA", "MÚSICA"}},
    {1245, {"MASTER VOLUME", "VOLUME GÉNÉRAL", "GESAMTLAUTSTÄRKE", "VOLUME GENERALE", "VOLUMEN GENERAL"}},
    {1246, {"VOLUME", "VOLUME", "LAUTSTÄRKE", "VOLUME", "VOLUMEN"}},
    {1247, {"ENGINE", "MOTEUR", "MOTOR", "MOTORE", "MOTOR"}},
    {1248, {"VISUALS", "AFFICHAGE", "ANZEIGE", "GRAFICA", "PANTALLA"}},
    {1249, {"DISPLAY", "AFFICHAGE", "ANZEIGE", "SCHERMO", "PANTALLA"}},
    {1250, {"SPEED IN", "VITESSE EN", "TEMPO IN", "VELOCITÀ IN", "VELOCIDAD EN"}},
    {1251, {"UNITS", "UNITÉS", "EINHEITEN", "UNITÀ", "UNIDADES"}},
    {1252, {"MINIMAP:", "MINI-CARTE :", "MINIKARTE:", "MINIMAPPA:", "MINIMAPA:"}},
    {1253, {"OFF", "AUCUNE", "AUS", "NO", "NO"}},
    {1254, {"CITY MAP", "PLAN", "STADTPLAN", "MAPPA", "PLANO"}},
    {1255, {"ROAD", "ROUTE", "STRASSE", "STRADA", "CARRETERA"}},
    {1256, {"CONTROLS", "COMMANDES", "STEUERUNG", "COMANDI", "CONTROLES"}},
    {1257, {"WHEEL", "VOLANT", "LENKRAD", "VOLANTE", "VOLANTE"}},
    {1258, {"TILT", "INCLINAISON", "NEIGEN", "INCLINAZIONE", "INCLINACIÓN"}},
    {1259, {"BUTTONS", "BOUTONS", "TASTEN", "PULSANTI", "BOTONES"}},
    {1260, {"AUTO GAS", "GAZ AUTO", "AUTO-GAS", "GAS AUTO", "GAS AUTO"}},
    {1271, {"CAMERA", "CAMÉRA", "KAMERA", "VISUALE", "CÁMARA"}},
    {1272, {"CONTROLS", "COMMANDES", "STEUERUNG", "COMANDI", "CONTROLES"}},
    {1280, {"CAMERA: COCKPIT", "CAMÉRA : COCKPIT", "KAMERA: COCKPIT", "VISUALE: ABITACOLO", "CÁMARA: CABINA"}},
    {1281, {"CAMERA: CLOSE", "CAMÉRA : PROCHE", "KAMERA: NAH", "VISUALE: VICINA", "CÁMARA: CERCA"}},
    {1283, {"CAMERA: FAR", "CAMÉRA : LOIN", "KAMERA: WEIT", "VISUALE: LONTANA", "CÁMARA: LEJOS"}},
    {1335, {"STEERING SENSITIVITY", "SENSIBILITÉ", "LENKEMPFINDLICHKEIT", "SENSIBILITÀ STERZO", "SENSIBILIDAD"}},
    {1340, {"TROPHIES", "TROPHÉES", "TROPHÄEN", "TROFEI", "TROFEOS"}},
    {1354, {"UP", "HAUT", "HOCH", "SU", "ARRIBA"}},
    {1355, {"DOWN", "BAS", "RUNTER", "GIÙ", "ABAJO"}},
    {1445, {"TIPS", "ASTUCES", "TIPPS", "CONSIGLI", "CONSEJOS"}},
    {1462, {"SOUND", "SON", "TON", "AUDIO", "SONIDO"}},
    {1463, {"RANK MARKERS", "POSITIONS", "PLATZANZEIGE", "POSIZIONI", "POSICIONES"}},
    {1486, {"AWARDS", "RÉCOMPENSES", "AUSZEICHNUNGEN", "PREMI", "PREMIOS"}},
    {1029, {"TIPS", "ASTUCES", "TIPPS", "CONSIGLI", "CONSEJOS"}},
    {1030, {"HOW TO PLAY", "COMMENT JOUER", "SPIELANLEITUNG", "COME GIOCARE", "CÓMO JUGAR"}},
    {1031, {"CREDITS", "CRÉDITS", "MITWIRKENDE", "RICONOSCIMENTI", "CRÉDITOS"}},
    {1547, {"RESET PROGRESS", "EFFACER LA PARTIE", "FORTSCHRITT LÖSCHEN", "AZZERA I PROGRESSI", "BORRAR PROGRESO"}},
    {1548,
     {"START A NEW GAME? ALL YOUR PROGRESS WILL BE LOST.", "COMMENCER UNE NOUVELLE PARTIE ? TOUTE LA PROGRESSION SERA PERDUE.",
      "NEUES SPIEL BEGINNEN? DER GANZE FORTSCHRITT GEHT VERLOREN.", "NUOVA PARTITA? TUTTI I PROGRESSI ANDRANNO PERSI.",
      "¿EMPEZAR UNA PARTIDA NUEVA? SE PERDERÁ TODO EL PROGRESO."}},
    {1696, {"KEYS", "TOUCHES", "TASTEN", "TASTI", "TECLAS"}},
    {1160, {"BEST LAP", "MEILLEUR TOUR", "BESTE RUNDE", "GIRO MIGLIORE", "MEJOR VUELTA"}},
    {1568, {"EVENTS WON", "ÉPREUVES GAGNÉES", "GEWONNENE RENNEN", "GARE VINTE", "PRUEBAS GANADAS"}},
    {1569, {"CARS", "VOITURES", "AUTOS", "AUTO", "COCHES"}},
    {1570, {"CITIES", "VILLES", "STÄDTE", "CITTÀ", "CIUDADES"}},
    {1571, {"GOLD", "OR", "GOLD", "ORO", "ORO"}},
    {1572, {"SILVER", "ARGENT", "SILBER", "ARGENTO", "PLATA"}},
    {1573, {"BRONZE", "BRONZE", "BRONZE", "BRONZO", "BRONCE"}},
    {1574, {"RECORDS", "RECORDS", "REKORDE", "RECORD", "RÉCORDS"}},
    {1575, {"DRIFT METRES", "MÈTRES EN DRIFT", "DRIFT-METER", "METRI IN DRIFT", "METROS DE DERRAPE"}},
    {1576, {"PICTURES", "IMAGES", "BILDER", "IMMAGINI", "IMÁGENES"}},
    // The race's start prompt and the music box's title row.
    {1549, {"TAP TO SKIP", "TOUCHEZ POUR PASSER", "TIPPEN ZUM ÜBERSPRINGEN", "TOCCA PER SALTARE", "TOCA PARA SALTAR"}},
    {1552, {"MUSIC", "MUSIQUE", "MUSIK", "MUSICA", "MÚSICA"}},
    // Body-part paint, decals and rims, and the tuning hot spots.
    {1478, {"DECALS", "STICKERS", "AUFKLEBER", "ADESIVI", "VINILOS"}},
    {1481, {"BODY", "CARROSSERIE", "KAROSSERIE", "CARROZZERIA", "CARROCERÍA"}},
    {1482, {"STRIPES", "BANDES", "STREIFEN", "STRISCE", "FRANJAS"}},
    {1483, {"RIMS", "JANTES", "FELGEN", "CERCHI", "LLANTAS"}},
    {1485, {"TRIM", "FINITIONS", "ZIERLEISTEN", "FINITURE", "MOLDURAS"}},
};

// The demo cars' names, row by row from the car table's first name string.
const char* const kCarNames[demo::kDemoBaseCars] = {
    "VANTA S",     "RIDGE GT",    "COMET R",    "STRATA",     "NOMAD RS",   "KESTREL",    "ORBIT 2",
    "SABLE V8",    "TEMPEST",     "LYNX SE",    "FALCO GT",   "MARAUDER",   "ZEPHYR",     "QUASAR R",
    "HALCYON",     "VORTEX",      "AURORA GT",  "PIKE R",     "CINDER",     "MISTRAL",    "OBSIDIAN",
    "SOLSTICE",    "TALON RS",    "NEBULA",     "IRONCLAD",   "SPECTRE",    "MERIDIAN",   "APEX ONE",
    "GOLD RUSH",
};

// Texts the same in every language: language names (each in its own), award titles and
// texts, the credits.
struct SameText {
  // Shares the number space of kTexts. An id that stood in both tables would show the text of this
  // one, since it is written later, and the translations would be lost. The type also serves the
  // Portuguese and Dutch tables, whose entries go into one language's file only.
  int id;
  // UTF-8 like the translated texts, and not null for the same reason: it is passed to Put as a
  // std::string.
  const char* text;
};

// Written into all eight files after kTexts and the car names. An award's text sits 17 above its
// title: 82 goes with 99 and 94 with 111, so a title that moves must take its text along. The
// sixteen logo lines of the credits use the even ids from 1652 to 1682. The \n in 1456 stay inside
// one string, so that block is a single id and not one id per line.
const SameText kSameTexts[] = {
    {5, "ENGLISH"},
    {6, "FRANÇAIS"},
    {7, "DEUTSCH"},
    {8, "ITALIANO"},
    {9, "ESPAÑOL"},
    {10, "NIHONGO"},
    {134, "NEDERLANDS"},
    {135, "PORTUGUÊS"},
    // Awards: titles at 78 and 80-94, texts at 95 and 97-111.
    {78, "FIRST WIN"},
    {80, "CAREER START"},
    {81, "HAT TRICK"},
    {82, "DRIFT KING"},
    {83, "TOP SPEED"},
    {84, "TAKEDOWN ARTIST"},
    {85, "NEAR MISS"},
    {86, "FULL GRID"},
    {87, "NITRO JUNKIE"},
    {88, "MILLIONAIRE"},
    {89, "HIGH FLYER"},
    {90, "TYCOON"},
    {91, "COLLECTOR"},
    {92, "GALLERY"},
    {93, "GLOBETROTTER"},
    {94, "LEGEND"},
    {95, "WIN YOUR FIRST RACE."},
    {96, "WIN A CAREER EVENT."},
    {97, "WIN A CAREER EVENT."},
    {98, "WIN FIVE RACES IN A ROW."},
    {99, "DRIFT FOR A TOTAL OF 1,000 METRES."},
    {100, "REACH THE CAR'S TOP SPEED OF 407 KM/H."},
    {101, "TAKE DOWN 200 RIVALS."},
    {102, "PASS 100 CARS BY A HAIR."},
    {103, "RACE IN SIX DIFFERENT KINDS OF EVENT."},
    {104, "FIRE THE NITRO 50 TIMES."},
    {105, "EARN 1,000,000 IN PRIZE MONEY."},
    {106, "JUMP 20 TIMES."},
    {107, "EARN 5,000,000 IN ALL."},
    {108, "OWN EVERY CAR OF THE GARAGE."},
    {109, "UNLOCK EVERY PICTURE."},
    {110, "OPEN EVERY CITY."},
    {111, "EARN EVERY OTHER AWARD."},
    // The credits: the upper block, the logo lines and the closing line.
    {1452, "KALVERO 5"},
    {1453, "VERSION %s"},
    {1454, "A DEMO OF THE ENGINE"},
    {1455, "ENGINE, MENUS AND TOOLS"},
    {1456, "THE TEAM\nWHO WROTE IT\nFROM SCRATCH\nIN C++\nFOR SMALL SCREENS\nAND FAST CARS"},
    {1457, "DEMO CONTENT"},
    {1458, "MADE BY THE CONTENT BUILDER"},
    {1459, "THANKS FOR PLAYING"},
    {1652, "ROAD AND CITIES"},
    {1654, "CARS AND PHYSICS"},
    {1656, "TRAFFIC AND POLICE"},
    {1658, "CAMERA"},
    {1660, "REPLAYS"},
    {1662, "SOUND"},
    {1664, "MENUS"},
    {1666, "FONTS"},
    {1668, "TEXTURES"},
    {1670, "MODELS"},
    {1672, "PARTICLES"},
    {1674, "WEATHER"},
    {1676, "SCRIPTS"},
    {1678, "PROFILE"},
    {1680, "TESTS"},
    {1682, "TOOLS"},
    {1697, "SEE YOU ON THE ROAD"},
};

// Languages 6 and 7 take language 0's texts, with these of their own.
const SameText kPortugueseTexts[] = {
    {2, "IDIOMA"}, {1027, "OPÇÕES"}, {1209, "VOLTAR"}, {1213, "PRONTO"}, {1242, "SOM"}, {1244, "MÚSICA"},
    {1248, "IMAGEM"}, {1272, "CONTROLES"}, {1462, "SOM"}, {1486, "PRÉMIOS"}, {1339, "ESTATÍSTICAS"},
};
// Names the same eleven ids as the Portuguese table, and each of them has a row in kTexts, so
// every entry here replaces an English text. Whatever is not listed stays as language 0 has it. A
// text that needs a Dutch wording is added here by its id, without touching the five columns of
// kTexts.
const SameText kDutchTexts[] = {
    {2, "TAAL"}, {1027, "OPTIES"}, {1209, "TERUG"}, {1213, "KLAAR"}, {1242, "GELUID"}, {1244, "MUZIEK"},
    {1248, "BEELD"}, {1272, "BESTURING"}, {1462, "GELUID"}, {1486, "PRIJZEN"}, {1339, "STATISTIEKEN"},
};

// Hint titles sit at 3071 + the table's entries, each followed by its lines.
constexpr int kHintTitles[22] = {1, 5, 12, 15, 17, 21, 26, 29, 34, 38, 41, 44, 47, 49, 51, 53, 55, 57, 59, 61, 63, 65};

// Column 0 is the title, and up to six lines follow. How many of them are used is not stored here:
// it follows from the gap between two entries of kHintTitles, so the two tables change together.
// DRIFTING has six lines because its titles run from 5 to 12. One more line for a hint moves all
// later titles up by one, the closing 65 included, and the hints already end at 3135, right below
// the first tutorial at 3136. Columns not given are null.
const char* const kHints[21][7] = {
    {"BRAKING", "BRAKE BEFORE THE TURN, NOT IN IT.", "LET GO OF THE BRAKE AS YOU STEER IN.", "ACCELERATE OUT OF THE APEX."},
    {"DRIFTING", "TAP THE BRAKE AT SPEED TO START A DRIFT.", "STEER AGAINST THE SLIDE TO HOLD IT.",
     "A LONG DRIFT FILLS YOUR BOOST.", "LET GO TO STRAIGHTEN UP.", "DRIFT POINTS ADD UP IN A ROW.",
     "A WALL ENDS THE CHAIN."},
    {"BOOST", "BOOST IS FASTEST ON A STRAIGHT.", "KEEP SOME FOR THE LAST LAP."},
    {"SHORTCUTS", "WATCH FOR GAPS IN THE BARRIERS."},
    {"TRAFFIC", "CARS AHEAD SLOW YOU DOWN.", "PASS ON THE OPEN SIDE.", "NEAR MISSES EARN POINTS."},
    {"POLICE", "A CHASE STARTS WHEN YOU SPEED.", "LOSE THEM IN THE SIDE STREETS.", "A STOP ENDS THE RACE.",
     "ROADBLOCKS HAVE GAPS."},
    {"GARAGE", "NEW PARTS RAISE TOP SPEED.", "TUNE GRIP FOR THE CITY."},
    // Its third line is empty: the help pages leave no gap for it.
    {"CAREER", "WIN EVENTS TO OPEN NEW CITIES.", "EVERY CITY HAS FOUR EVENTS.", "", "REPLAY FOR MORE MONEY."},
    {"MONEY", "EVERY RACE PAYS.", "PLACES PAY MORE THAN FINISHES.", "BUY PARTS BEFORE CARS."},
    {"CONTROLS", "TILT TO STEER.", "CHOOSE BUTTONS IN THE OPTIONS."},
    {"CAMERA", "TAP THE SCREEN TOP TO CHANGE VIEW.", "THE CLOSE VIEW FEELS FASTER."},
    {"SOUND", "TURN THE MUSIC DOWN IN THE OPTIONS.", "ENGINE NOTES TELL THE REVS."},
    {"RACE", "OVERTAKE ALL RIVALS."},
    {"ELIMINATION", "LAST PLACE LEAVES EACH LAP."},
    {"TIME ATTACK", "BEAT THE CLOCK."},
    {"DUEL", "STAY AHEAD OF ONE RIVAL."},
    {"DRIFT", "SCORE THE MOST DRIFT POINTS."},
    {"SPEED TRAP", "PASS THE CAMERAS FLAT OUT."},
    {"CHASE", "CATCH THE RUNNING CAR."},
    {"ESCAPE", "LOSE THE POLICE."},
    {"TAKEDOWN", "STOP THE TARGET CARS."},
};

// The interface tutorials: titles at even ids from 3136, each text at the title's id + 1.
const char* const kTutorials[18][2] = {
    {"RACE", "FINISH FIRST TO WIN THE RACE. OVERTAKE EVERY RIVAL BEFORE THE LAST LAP ENDS."},
    {"TIME ATTACK", "REACH EACH CHECKPOINT BEFORE THE CLOCK RUNS OUT. EVERY CHECKPOINT ADDS TIME."},
    {"ELIMINATION", "THE LAST CAR AT THE END OF EACH LAP IS OUT. STAY AHEAD OF THE PACK."},
    {"DUEL", "ONE RIVAL, ONE ROAD. CROSS THE LINE BEFORE THEM."},
    {"DRIFT", "SLIDE THROUGH THE CORNERS TO SCORE. LONGER DRIFTS SCORE MORE."},
    {"SPEED TRAP", "PASS THE SPEED CAMERAS AS FAST AS YOU CAN. THEIR SPEEDS ADD UP."},
    {"CHASE", "CATCH THE RUNNING CAR AND RAM IT UNTIL IT STOPS."},
    {"ESCAPE", "THE POLICE ARE AFTER YOU. LOSE THEM BEFORE THEY BOX YOU IN."},
    {"TAKEDOWN", "KNOCK THE TARGET CARS OFF THE ROAD BEFORE TIME RUNS OUT."},
    {"TILT", "TILT THE PHONE TO STEER. HOLD IT LEVEL TO DRIVE STRAIGHT."},
    {"BRAKE", "TOUCH THE LEFT OF THE SCREEN TO BRAKE. TAP IT AT SPEED TO DRIFT."},
    {"BUTTONS", "STEER WITH THE ARROWS AT THE BOTTOM CORNERS OF THE SCREEN."},
    {"PEDALS", "THE PEDALS ON THE RIGHT ACCELERATE AND BRAKE."},
    {"KEYS", "STEER WITH THE PHONE'S KEYS. THE CENTRE KEY FIRES THE NITRO."},
    {"NITRO", "TAP THE NITRO BUTTON FOR A BURST OF SPEED. DRIFTS AND NEAR MISSES REFILL IT."},
    {"WHEEL", "TURN THE WHEEL ON THE SCREEN TO STEER. LET GO TO CENTRE IT."},
    {"CAMERA", "TAP THE TOP OF THE SCREEN TO CHANGE THE VIEW."},
    {"READY", "THESE TIPS SHOW ONCE. YOU CAN CHANGE THE CONTROLS IN THE OPTIONS AT ANY TIME, FROM THE MAIN "
              "MENU OR FROM THE PAUSE MENU DURING A RACE. EACH CONTROL MODE HAS ITS OWN TIPS. GOOD LUCK ON "
              "THE ROAD AND ENJOY THE RACE."},
};

// Stores one text under its id, and the last call for an id wins. Language() relies on this: it
// writes the general tables first and lets the special ones replace single texts. Nothing reports
// a replaced text, so two tables that share an id by mistake show up only as a wrong word on the
// screen. The id must not be negative, because it is turned into an index.
void Put(content::StringsFile& file, int id, const std::string& utf8) {
  // Held by reference, so the resize and the assignment below change the file's own pack and not a
  // copy of it.
  auto& pack = file.packs[id / content::kStringsPerPack];
  // The quotient above picks the pack and the remainder the place in it, so pack * kStringsPerPack
  // + index gives the id back.
  const size_t index = static_cast<size_t>(id % content::kStringsPerPack);
  // Grows the pack just far enough and never shrinks it, so ids may come in any order. Index 5 in
  // an empty pack makes it six long, with slots 0 to 4 left as default values until their own ids
  // arrive. A pack is therefore only as long as its highest id needs, and ids that get no text
  // below that stay as gaps.
  if (pack.size() <= index) pack.resize(index + 1);
  // The tables are written in UTF-8, while the file keeps UTF-16, so every text passes through
  // this one conversion.
  pack[index] = content::Utf8ToUtf16(utf8);
}

// Builds the whole file of one language. The order of the blocks decides which text an id ends up
// with: the translated texts come first, then the car names, the texts common to all languages,
// the few Portuguese or Dutch ones, and last the tutorials and hints. Moving the language's own
// block above kTexts would undo it, since the English row would then be written over it.
content::StringsFile Language(int language) {
  // A fresh file for each call, so a text replaced for language 6 cannot leak into language 7.
  content::StringsFile file;
  // Languages 5, 6 and 7 have no column of their own and start from English: 4 reads column 4, 5
  // reads column 0. A negative number is not caught here and would index before the row; the step
  // passes 0 to 7.
  const int column = language < 5 ? language : 0;
  // Fills in the city names too, which the car loop below must find in place and leave alone.
  for (const Text& t : kTexts) Put(file, t.id, t.text[column]);
  // Row r of kCarNames goes to the id kDemoFirstCarName + r, so the order of the names is the
  // order of the cars. The array takes its size from kDemoBaseCars: raising that count without
  // adding a name leaves a null pointer at the end, which Put cannot take. The names are the same
  // in every language.
  for (int row = 0; row < demo::kDemoBaseCars; ++row) Put(file, demo::kDemoFirstCarName + row, kCarNames[row]);
  // The customisation screens' car texts (1285 + model id), where the city names (1300-1305)
  // leave room.
  for (int row = 0; row < demo::kDemoBaseCars; ++row) {
    // The same names a second time, now placed by model id instead of by row. With a first model
    // id of m, row 0 goes to 1285 + m and row 3 to 1288 + m.
    const int id = kCarTextBase + demo::kDemoFirstCarModel + row;
    // Ids from 1300 to 1305 are skipped, both ends included, so a car that falls there gets no
    // text of its own and the id keeps the city name from kTexts. Without this test the loading
    // caption would show a car's name in place of a city. The range covers the cities only: a text
    // put into kTexts at another id that a car reaches is replaced by the car's name.
    if (id < kFirstCityName || id > kLastCityName) Put(file, id, kCarNames[row]);
  }
  // Comes before the two blocks below, so Portuguese or Dutch could still replace one of these
  // texts by naming its id.
  for (const SameText& t : kSameTexts) Put(file, t.id, t.text);
  // Must stay after the loop over kTexts, which has just stored the English wording. For id 1209
  // that loop puts BACK, and this one turns it into VOLTAR.
  if (language == 6)
    for (const SameText& t : kPortugueseTexts) Put(file, t.id, t.text);
  // The Dutch counterpart, under the same rule of order: 1209 goes from BACK to TERUG. A language
  // takes at most one of the two blocks, and 0 to 5 take neither.
  if (language == 7)
    for (const SameText& t : kDutchTexts) Put(file, t.id, t.text);
  // Tutorials take two ids each, so the eighteen of them fill 3136 to 3171 without a gap. The 18
  // here repeats the size of kTutorials; a tutorial added to the table is not stored until this
  // bound is raised with it. The texts are English in all eight files.
  for (int k = 0; k < 18; ++k) {
    // Titles fall on even ids: TILT is row 9 and goes to 3136 + 18 = 3154.
    Put(file, 3136 + 2 * k, kTutorials[k][0]);
    // The text follows at the next odd id, 3155 for TILT, and has to keep that distance of one
    // from its title.
    Put(file, 3137 + 2 * k, kTutorials[k][1]);
  }
  // Stops at 21 although kHintTitles has 22 entries: the last one, 65, is no hint but the end mark
  // that gives the final hint its number of lines. The hints, too, are in English for every
  // language.
  for (int h = 0; h < 21; ++h) {
    // BRAKING has entry 1 and goes to 3072; TAKEDOWN, the last, has 63 and goes to 3134.
    const int title = 3071 + kHintTitles[h];
    // What lies between this title and the next is lines: for DRIFTING 12 - 5 - 1 = 6, for
    // TAKEDOWN 65 - 63 - 1 = 1. Six is the most a row of kHints can hold beside its title, so no
    // two entries may lie more than 7 apart, and the entries have to rise.
    const int lines = kHintTitles[h + 1] - kHintTitles[h] - 1;
    // Needs no test for null, unlike the lines below, because each of the 21 rows begins with a
    // title.
    Put(file, title, kHints[h][0]);
    // Line k goes to the id k + 1 above the title, so BRAKING's three lines take 3073 to 3075 and
    // the next title follows at 3076. A column that was not given is null and is stored as an
    // empty text, since a std::string cannot be made from null. CAREER's third line is an empty
    // string on purpose and ends up the same way: its id exists, and the line after it keeps its
    // place.
    for (int k = 0; k < lines; ++k) Put(file, title + 1 + k, kHints[h][1 + k] ? kHints[h][1 + k] : "");
  }
  // By now the blocks above have replaced what they share, so each id holds the text of the last
  // table that named it.
  return file;
}

}  // namespace

// Replaces the package's whole list of strings files with eight new ones. Each is built as a
// StringsFile, then turned into its stored form by WriteStringsFile, and only that form is kept.
// The tables are constants, so a second run gives the same list.
KV_DEMO_STEP(30, "strings") {
  (void)ctx;
  // A reference to the shared package content: the files pushed below go straight into it, and no
  // further call is needed to hand them over.
  auto& strings = demo::GeneralContent().strings;
  // Emptied first because a file's position is its language. If older entries stayed, language 0
  // would no longer be at index 0, and a second run would leave sixteen files.
  strings.clear();
  // The loop has to run upwards without leaving a number out, since push_back gives each file the
  // next index: the third file pushed, at index 2, is German, which is column 2 of kTexts.
  for (int language = 0; language < kLanguages; ++language)
    strings.push_back(content::WriteStringsFile(Language(language)));
  return true;
}
