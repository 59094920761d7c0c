// The modified Bessel function of the first kind of order 0, for the Kaiser windows of the
// synthesiser's filter and of the measuring tools' spectra.
#pragma once

namespace zv::host {

// I0(x) from its power series, summed until a term no longer changes the sum.
double bessel_i0(double x);

} // namespace zv::host
