// The main window's own texts, as Windows-1250 bytes.
#pragma once

#include "text/cp1250.h"

namespace vantora::texts {

inline constexpr auto kApplicationTitle = W("Vantora");
// Serves both Inf1Click's box and the start-up notice that the background came from the resource.
inline constexpr auto kInfoCaption = W("Infó");
inline constexpr auto kStartErrorCaption = W("Hiba!");
inline constexpr auto kInfo =
    W("Ez egy olyan program, ami a jármű (pl. személygépkocsi) fedélzeti számítógépe által "
      "gyüjtött és feltöltött adatokból képes tachograf funkciót ellátni. \nA program többet tud "
      "egy meghanikus tachografnál. Tud az utakról statisztikákat készíteni. Ha a kezelő vezeti a "
      "PLC-ben a tartózkodási helyeket, akkor még az is latszik, honnan hova volt az út.");
// Shown with OK alone, since the built-in picture has been loaded and start-up simply goes on.
inline constexpr auto kBackgroundFromResource =
    W("A 'hatter.bmp' fájl nincs a program könyvtárában, de sikerült a hátteret a resource-ból "
      "betölteni.");
// Asked with Yes and No: an answer other than Yes makes LoadBackgroundAtStart call Exit1Click, so
// the text must end in a question where Yes means going on.
inline constexpr auto kNoBackground =
    W("Sem a 'hatter.bmp' fájl nincs a program könyvtárában, sem a resource-ből nem lehet "
      "betölteni!\nÍgy a görbét nem lehet kirajzolni, csak a statisztikák működnek. Folytassuk "
      "ennek ellenére?");

}  // namespace vantora::texts
