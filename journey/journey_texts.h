// The interface's own texts, as Windows-1250 bytes.
#pragma once

#include "text/cp1250.h"

namespace vantora::texts {

// In<C, Literal> takes a W constant as a template argument by reference, so the constant needs
// static storage; inline makes it the same object in each source file that includes this header.
inline constexpr auto kNoFileCaption = W("[nincs fájl megnyitva !]");
inline constexpr auto kProduct = W("Vantora ");
inline constexpr auto kFileError = W("Fájlmüvelet hiba");
inline constexpr auto kDataError = W("Adatfájl hiba");
inline constexpr auto kError = W("Hiba");

inline constexpr auto kOpenFilter = W("Minden fájl|*.*|Menet Regisztrálló Adat fájl|*.mra");
// Counts from 1 over the description and pattern pairs above: 1 is *.*, 2 is *.mra.
inline constexpr int kOpenFilterIndex = 2;

inline constexpr auto kNotExists = W("A %s fájl nem létezik!");
// The * before the second %s is literal: with .mra put in, the text reads *.mra.
inline constexpr auto kBadExtension =
    W("A %s fájlkiterjesztés nem megfelelő. Csak *%s fájlal dolgozom!");
inline constexpr auto kMraExtension = W(".mra");
inline constexpr auto kOpenError = W("Megnyitási hiba a %s fájlban.");
inline constexpr auto kCloseError = W("Bezárási hiba a %s fájlban.");
inline constexpr auto kNoMarker = W("Nincs 4 db egymast követő 0xFE az adatfajlban!");
// FindEndMarker counts overlapping markers, so a single run of five end bytes already gives a
// count of 2.
inline constexpr auto kManyMarkers = W("Sokszor van az adatfajlban 4 db egymast követő 0xFE!");
// The address comes first, unpadded; the byte value after it takes at least two digits, so 10
// shows as 0A.
inline constexpr auto kUnknownData = W("A %X cimen %02X erteku ismeretlen adat van!");

inline constexpr auto kUnknownTime = W("[Ismeretlen időpont]");
inline constexpr auto kLongDuration = W("[Diferencia > 10 nap]");
inline constexpr auto kNoEventText = W("Szoveggel nem rendelkező esemény (%d).");
inline constexpr auto kChargeLamp = W("Kigyulladt a toltes lampa");
inline constexpr auto kOilLamp = W("Kigyulladt az olajnyomas lampa");

inline constexpr auto kUnknownPlace = W("[Ismeretlen hely]");
inline constexpr auto kTripItem = W("%s -> %s");

inline constexpr auto kGlobalMax = W("Maximális sebesség:  %d km/h");
inline constexpr auto kGlobalAvg = W("Átlagsebesség:  %d km/h");
// A complete text without a conversion; it shows 0 where the trip's kTripAvgNone says there is no
// data.
inline constexpr auto kGlobalAvgNone = W("Átlagsebesség: 0 km/h");
inline constexpr auto kTripStart = W("Kezdete:  %s");
inline constexpr auto kTripDuration = W("Időtartama:  %s");
inline constexpr auto kTripLength = W("Hossza:  %s km");  // %s: the "%6.3f" of the length
inline constexpr auto kTripLengthNone = W("Hossza: [Nincs adat]");
inline constexpr auto kTripAvg = W("Átlagsebesség:  %d km/h");
inline constexpr auto kTripAvgNone = W("Átlagsebesség: [Nincs adat]");
inline constexpr auto kTripMax = W("Max sebesség:  %d km/h");
inline constexpr auto kTripMaxNone = W("Max sebesség: [Nincs adat]");

}  // namespace vantora::texts
