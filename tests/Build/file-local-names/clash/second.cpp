// The same names, static: compiled in one file with first.cpp, the two scaled functions overload
// each other and a call picks whichever fits its argument.
static double scaled(double value)
{
    return value / 2;
}

static const int kLimit = 4;

double second()
{
    return scaled(1.0) + kLimit;
}
