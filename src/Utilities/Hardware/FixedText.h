#pragma once

#include <QString>

// A number with a fixed count of fraction digits, as C's "%.Nf" writes it in the POSIX locale:
// a point whatever the user's locale, exact halves rounded to even ("%.1f" of 21.25 is 21.2).
QString fixedText(double value, int fractionDigits);
