#pragma once

#include <vector>

// Moments of the Sun's and Moon's apparent motion for the Chinese calendar.
// Times are Julian days in Universal Time; libnova provides the planetary
// (VSOP87) and lunar (ELP 2000-82B) theories and the nutation.
namespace astro {

// Beijing time is UTC+8 since 1929; before, the calendar was reckoned in the
// local mean time of the Beijing meridian, 116°25' E (UTC+7:45:40).
constexpr double kBeijingOffsetDays = 8.0 / 24.0;
constexpr double kBeijingMeanOffsetDays = (116.0 + 25.0 / 60.0) / 360.0;
constexpr double kStandardTimeStart = 2425612.5 - 8.0 / 24.0; // 1929-01-01 00:00 UTC+8

// Offset of Beijing time from UT, in days, at a moment.
double BeijingOffsetDays(double jdUt);

// Terrestrial minus universal time in seconds for a Julian day (UT).
double DeltaTSeconds(double jdUt);

// Apparent geocentric ecliptic longitudes, of date, in degrees [0, 360),
// for a Julian day in Terrestrial Time.
double SunApparentLongitude(double jde);
double MoonApparentLongitude(double jde);

// Moment (JD, UT) at which the Sun's apparent longitude reaches lonDeg,
// searched from a guess within a few days of it.
double SunLongitudeMoment(double lonDeg, double guessJdUt);

// Moment (JD, UT) of solar term n (0 = 小寒 ... 23 = 冬至) of a Gregorian year.
double SolarTermMoment(int year, int n);

// Moment (JD, UT) of the new moon nearest to guessJdUt (within about a week).
double NewMoonMoment(double guessJdUt);

// Chronological (Julian day number) date in Beijing time of a moment.
int BeijingDayNumber(double jdUt);

// The lunar year words (bits 15..4: months 1..12 of 30 days; low four bits:
// the leap month, or 15 in the year after a 30-day leap month) of the lunar
// years first..last, worked out from new moons and the major solar terms in
// Beijing time. Takes a while: about two lunations' worth of lunar theory per
// month.
std::vector<unsigned> DeriveLunarYearWords(int first, int last);

} // namespace astro
