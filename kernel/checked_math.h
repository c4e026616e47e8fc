// Mathematical functions that never stop the program: on a domain error, a
// singularity, an overflow or an underflow they set MathErrorFlag and return 0.
// A bad argument never reaches the library; floating-point traps stay off.
#pragma once

extern int MathErrorFlag;

// Out-of-line path of CheckedSqrt for arguments outside [0, DBL_MAX].
double CheckedSqrtSlow(double x);

inline double CheckedSqrt(double x)
{
    if (x >= 0.0 && x <= 1.7976931348623157e308)
        return __builtin_sqrt(x);
    return CheckedSqrtSlow(x);
}
double CheckedAcos(double x);
double CheckedAsin(double x);
double CheckedAtan(double x);
double CheckedAtan2(double y, double x);
double CheckedSin(double x);
double CheckedCos(double x);
double CheckedTan(double x);
double CheckedSinh(double x);
double CheckedCosh(double x);
double CheckedTanh(double x);
double CheckedExp(double x);
double CheckedLog(double x);
double CheckedLog10(double x);
double CheckedPow(double x, double y);
double CheckedFmod(double x, double y);

// Applies the rule to a result computed elsewhere: a non-finite value sets the
// flag and gives 0; anything else is returned as it is.
double CheckedResult(double r);
