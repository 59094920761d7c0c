/*
 * Derives each series term from the one before, without factorials.
 */
#include "host/synth/bessel_i0.hpp"

namespace zv::host {

double bessel_i0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 64; ++k) {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
        // For x = 9 the terms first grow: 20.25, then 102.5.
        if (term < sum * 1e-17) {
            break;
        }
    }
    return sum;
}

} // namespace zv::host
