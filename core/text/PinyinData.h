#pragma once

// The reading tables behind the pinyin initials (see core/Pinyin.h).

// A surname of one or two characters and its reading as a surname.
struct SurnameReading
{
    const char16_t *surname;
    const char *reading; // syllables without tones, separated by spaces
};
extern const SurnameReading SurnameReadings[];
extern const int SurnameReadingCount;

// A character whose readings start with different letters: every first letter.
struct PolyphoneLetters
{
    char16_t ch;
    const char *letters; // capitals, sorted
};
extern const PolyphoneLetters PolyphoneLetterTable[]; // sorted by ch
extern const int PolyphoneLetterCount;
