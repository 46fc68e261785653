/*
 * Computes the Sun's and Moon's apparent longitudes of date from libnova's J2000 positions, solves
 * for the moments of solar terms and new moons, and turns those moments into Beijing day numbers.
 * DeriveLunarYearWords uses them to number the lunar months between winter solstices and packs
 * each lunar year into one word. Moments are Julian days in UT. The longitude functions take
 * dynamical time, and ttFromUt converts UT to it through DeltaTSeconds.
 */
#include "core/calendar/Astronomy.h"

#include <libnova/nutation.h>
#include <libnova/lunar.h>
#include <libnova/solar.h>

#include <algorithm>
#include <cmath>

namespace astro {

namespace {

constexpr double kDegToRad = M_PI / 180.0;
constexpr double kJ2000 = 2451545.0;

double normalize(double deg)
{
    deg = std::fmod(deg, 360.0);
    // fmod keeps the sign, so -30 becomes 330 here.
    return deg < 0 ? deg + 360.0 : deg;
}

// Into (-180, 180].
double signedAngle(double deg)
{
    deg = normalize(deg);
    // 190 becomes -170, so solve sees an overshoot as a small negative value, not as nearly 360.
    return deg > 180.0 ? deg - 360.0 : deg;
}

// libnova's VSOP87 and ELP positions are referred to the ecliptic and equinox
// of J2000; the calendar wants them of date. Rigorous ecliptic precession
// (IAU 1976 constants).
void precessFromJ2000(double jde, double &lambda, double &beta)
{
    const double t = (jde - kJ2000) / 36525.0;
    const double eta = (47.0029 * t - 0.03302 * t * t + 0.000060 * t * t * t) / 3600.0 * kDegToRad;
    const double pi = (174.876384 - (869.8089 * t - 0.03536 * t * t) / 3600.0) * kDegToRad;
    const double p = (5029.0966 * t + 1.11113 * t * t - 0.000006 * t * t * t) / 3600.0 * kDegToRad;
    const double l = lambda * kDegToRad;
    const double b = beta * kDegToRad;
    const double a = std::cos(eta) * std::cos(b) * std::sin(pi - l) - std::sin(eta) * std::sin(b);
    const double bb = std::cos(b) * std::cos(pi - l);
    const double c = std::cos(eta) * std::sin(b) + std::sin(eta) * std::cos(b) * std::sin(pi - l);
    lambda = normalize((p + pi - std::atan2(a, bb)) / kDegToRad);
    beta = std::asin(c) / kDegToRad;
}

double nutationInLongitude(double jde)
{
    ln_nutation n;
    ln_get_nutation(jde, &n);
    return n.longitude;
}

// Finds the moment where f (degrees, increasing about rate degrees a day)
// crosses zero, by secant steps from a guess.
template <typename F>
double solve(F f, double jd, double rate)
{
    double value = f(jd);
    // At most 30 steps; it stops once the angle is within 1e-7 degree of zero.
    for (int i = 0; i < 30 && std::fabs(value) > 1e-7; ++i) {
        const double next = jd - value / rate;
        const double nextValue = f(next);
        if (nextValue != value) {
            const double measured = (nextValue - value) / (next - jd);
            // A measured slope replaces the rate only between half and twice the current rate, so
            // a step across the wrap at 180 degrees cannot derail the search.
            if (measured > rate * 0.5 && measured < rate * 2.0)
                rate = measured;
        }
        jd = next;
        value = nextValue;
    }
    return jd;
}

double ttFromUt(double jdUt)
{
    return jdUt + DeltaTSeconds(jdUt) / 86400.0;
}

} // namespace

// Espenak and Meeus's polynomial expressions for Delta T (the NASA eclipse
// canon), by decimal year. libnova's own extrapolation overshoots by a minute
// after 2010, which moves new moons near midnight to the wrong day.
double DeltaTSeconds(double jdUt)
{
    // The decimal year counts Julian years from J2000; at jdUt 2451545 it is 2000, which gives
    // 63.86 seconds.
    const double y = 2000.0 + (jdUt - kJ2000) / 365.25;
    double t;
    if (y < 1860) {
        t = (y - 1820) / 100;
        return -20 + 32 * t * t;
    }
    if (y < 1900) {
        t = y - 1860;
        return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t
            - 0.0004473624 * std::pow(t, 4) + std::pow(t, 5) / 233174;
    }
    if (y < 1920) {
        t = y - 1900;
        return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t
            - 0.000197 * std::pow(t, 4);
    }
    if (y < 1941) {
        t = y - 1920;
        return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
    }
    if (y < 1961) {
        t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        t = y - 2000;
        return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t
            + 0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (y < 2050) {
        t = y - 2000;
        return 62.92 + 0.32217 * t + 0.005589 * t * t;
    }
    if (y < 2150) {
        t = (y - 1820) / 100;
        return -20 + 32 * t * t - 0.5628 * (2150 - y);
    }
    t = (y - 1820) / 100;
    return -20 + 32 * t * t;
}

double SunApparentLongitude(double jde)
{
    ln_helio_posn sun;
    ln_get_solar_geom_coords(jde, &sun);
    double lambda = sun.L;
    double beta = sun.B;
    precessFromJ2000(jde, lambda, beta);
    // Nutation, annual aberration and the FK5 correction.
    const double aberration = 20.4898 / 3600.0 / sun.R;
    return normalize(lambda + nutationInLongitude(jde) - aberration - 0.09033 / 3600.0);
}

double MoonApparentLongitude(double jde)
{
    ln_rect_posn moon;
    ln_get_lunar_geo_posn(jde, &moon, 0);
    double lambda = std::atan2(moon.Y, moon.X) / kDegToRad;
    double beta = std::atan2(moon.Z, std::hypot(moon.X, moon.Y)) / kDegToRad;
    precessFromJ2000(jde, lambda, beta);
    return normalize(lambda + nutationInLongitude(jde));
}

double SunLongitudeMoment(double lonDeg, double guessJdUt)
{
    // The Sun gains about 0.98565 degree a day, which seeds the secant rate.
    return solve([lonDeg](double jd) { return signedAngle(SunApparentLongitude(ttFromUt(jd)) - lonDeg); },
                 guessJdUt, 0.98565);
}

double SolarTermMoment(int year, int n)
{
    // The mean-year estimate: within a day of the true moment.
    static const int minutes[24] = {0, 21208, 42467, 63836, 85337, 107014, 128867, 150921,
                                    173149, 195551, 218072, 240693, 263343, 285989, 308563, 331033,
                                    353350, 375494, 397447, 419210, 440795, 462224, 483532, 504758};
    // The table gives minutes after this epoch. n must be 0 to 23 because it indexes the table;
    // terms count from longitude 285, so n 23 targets 270, the winter solstice.
    const double epoch = 2415025.5 + (2.0 + 5.0 / 60.0) / 24.0; // 1900-01-06 02:05
    const double guess = epoch + 365.242198781 * (year - 1900) + minutes[n] / 1440.0;
    return SunLongitudeMoment(normalize(285.0 + 15.0 * n), guess);
}

double NewMoonMoment(double guessJdUt)
{
    // The Moon gains on the Sun about 12.19 degrees a day; the new moon is the zero of their
    // signed difference.
    return solve([](double jd) {
                     const double jde = ttFromUt(jd);
                     return signedAngle(MoonApparentLongitude(jde) - SunApparentLongitude(jde));
                 },
                 guessJdUt, 12.19);
}

double BeijingOffsetDays(double jdUt)
{
    return jdUt < kStandardTimeStart ? kBeijingMeanOffsetDays : kBeijingOffsetDays;
}

int BeijingDayNumber(double jdUt)
{
    // Adding 0.5 moves the day boundary from the Julian noon to midnight in Beijing time.
    return int(std::floor(jdUt + BeijingOffsetDays(jdUt) + 0.5));
}

std::vector<unsigned> DeriveLunarYearWords(int first, int last)
{
    const int count = last - first + 1;
    // One spare word takes the mark that a 30-day leap month leaves on the following year; it is
    // dropped before return.
    std::vector<unsigned> words(count + 1, 0);
    if (count <= 0)
        return {};

    // Winter solstices bounding the suis first-1 .. last+1.
    std::vector<int> solstice; // Beijing day numbers, index year - (first - 2)
    // Solstices from first - 2 to last + 1 bound every sui the numbering loop walks.
    for (int y = first - 2; y <= last + 1; ++y)
        solstice.push_back(BeijingDayNumber(SolarTermMoment(y, 23)));
    auto ws = [&](int y) { return solstice[y - (first - 2)]; };

    // New moons covering them.
    std::vector<int> moons;
    // Starting 40 days early and ending 40 days past the last solstice leaves a month on either
    // side, so monthOf and moons[i + 1] stay in range.
    double jd = NewMoonMoment(ws(first - 2) - 40);
    while (true) {
        moons.push_back(BeijingDayNumber(jd));
        if (moons.back() > ws(last + 1) + 40)
            break;
        jd = NewMoonMoment(jd + 29.530589);
    }

    // Major solar terms (the odd-numbered ones: 大寒, 雨水, ... 冬至).
    std::vector<int> majors;
    for (int y = first - 2; y <= last + 2; ++y)
        for (int n = 1; n < 24; n += 2)
            majors.push_back(BeijingDayNumber(SolarTermMoment(y, n)));
    std::sort(majors.begin(), majors.end());

    auto monthOf = [&](int day) {
        // Gives the index of the last new moon on or before day, that is, the month containing it.
        return int(std::upper_bound(moons.begin(), moons.end(), day) - moons.begin()) - 1;
    };
    auto hasMajor = [&](int i) {
        auto it = std::lower_bound(majors.begin(), majors.end(), moons[i]);
        // True when a major term falls on a day from this month's first day up to, not including,
        // the next month's.
        return it != majors.end() && *it < moons[i + 1];
    };

    // Number the months: the month holding the winter solstice is the 11th; a
    // sui of 13 months leaps its first month without a major term.
    std::vector<int> number(moons.size(), 0);
    std::vector<bool> leap(moons.size(), false);
    for (int y = first - 1; y <= last + 1; ++y) {
        const int from = monthOf(ws(y - 1));
        const int to = monthOf(ws(y));
        int leapAt = -1;
        // Thirteen new moons between two solstices mean one month is a leap month. The search
        // starts after the solstice's own month, which holds the solstice, a major term.
        if (to - from == 13) {
            for (int i = from + 1; i < to; ++i)
                if (!hasMajor(i)) {
                    leapAt = i;
                    break;
                }
        }
        int n = 11;
        for (int i = from; i < to; ++i) {
            if (i == leapAt) {
                leap[i] = true;
                number[i] = number[i - 1];
                continue;
            }
            number[i] = n;
            // Cycles 11, 12, 1, 2 and on; for 12, 12 % 12 + 1 gives 1.
            n = n % 12 + 1;
        }
    }

    // Group into lunar years from one first month to the next.
    int year = first - 2;
    // Walking stops at the first unnumbered month or before the last new moon, which has no
    // successor to measure a length against.
    for (int i = monthOf(ws(first - 2)); i + 1 < int(moons.size()) && number[i] != 0; ++i) {
        // Each ordinary first month starts a new lunar year; a leap first month does not.
        if (number[i] == 1 && !leap[i])
            ++year;
        if (year < first || year > last)
            continue;
        const unsigned length = unsigned(moons[i + 1] - moons[i]);
        unsigned &word = words[year - first];
        if (leap[i]) {
            // The low four bits hold the leap month's number. A 30-day ordinary month n sets bit
            // 16 - n, so month 1 is bit 15 and month 12 is bit 4.
            word = (word & ~0xFu) | unsigned(number[i]);
            // A 30-day leap month sets the low four bits of the next year's word to 0xF.
            if (length == 30)
                words[year - first + 1] |= 0xFu;
        } else if (length == 30) {
            word |= 1u << (16 - number[i]);
        }
    }
    words.resize(count);
    return words;
}

} // namespace astro
