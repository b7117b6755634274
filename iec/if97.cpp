#include "iec/if97.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace iec::if97 {

namespace {

struct Term {
    int i;
    int j;
    double n;
};

// x to integer powers by squaring: the exponents run to 58, where std::pow
// costs far more and gives nothing in accuracy. The squares x, x², x⁴… are
// made once for all the terms of a sum.
constexpr std::size_t kSquares = 6;  // exponents below 64
using Squares = std::array<double, kSquares>;

Squares squares(double x)
{
    Squares s{x};
    for (std::size_t k = 1; k < kSquares; ++k) s[k] = s[k - 1] * s[k - 1];
    return s;
}

// x^E for an E fixed at compile time: the products the loop of squaring
// makes, in its order (so the same to the last bit), with no loop or branch
// left, and each shared by the terms with the same exponent.
template <int E>
double power(const Squares& s)
{
    static_assert(E > -64 && E < 64);
    if constexpr (E < 0) {
        return 1 / power<-E>(s);
    } else {
        double r = 1;
        [&]<std::size_t... K>(std::index_sequence<K...>) {
            ((((E >> K) & 1) != 0 ? void(r *= s[K]) : void()), ...);
        }(std::make_index_sequence<kSquares>{});
        return r;
    }
}

// Calls f.template operator()<K>() for each index K of a table, in order:
// the terms of a sum, each with its exponents as constants.
template <std::size_t N, typename F>
void forEachTerm(F f)
{
    [&]<std::size_t... K>(std::index_sequence<K...>) { (f.template operator()<K>(), ...); }(std::make_index_sequence<N>{});
}

// Table 2: region 1, Eq. (7).
constexpr std::array<Term, 34> kRegion1 = {{
    {0, -2, 0.14632971213167},      {0, -1, -0.84548187169114},     {0, 0, -0.37563603672040e1},
    {0, 1, 0.33855169168385e1},     {0, 2, -0.95791963387872},      {0, 3, 0.15772038513228},
    {0, 4, -0.16616417199501e-1},   {0, 5, 0.81214629983568e-3},    {1, -9, 0.28319080123804e-3},
    {1, -7, -0.60706301565874e-3},  {1, -1, -0.18990068218419e-1},  {1, 0, -0.32529748770505e-1},
    {1, 1, -0.21841717175414e-1},   {1, 3, -0.52838357969930e-4},   {2, -3, -0.47184321073267e-3},
    {2, 0, -0.30001780793026e-3},   {2, 1, 0.47661393906987e-4},    {2, 3, -0.44141845330846e-5},
    {2, 17, -0.72694996297594e-15}, {3, -4, -0.31679644845054e-4},  {3, 0, -0.28270797985312e-5},
    {3, 6, -0.85205128120103e-9},   {4, -5, -0.22425281908000e-5},  {4, -2, -0.65171222895601e-6},
    {4, 10, -0.14341729937924e-12}, {5, -8, -0.40516996860117e-6},  {8, -11, -0.12734301741641e-8},
    {8, -6, -0.17424871230634e-9},  {21, -29, -0.68762131295531e-18}, {23, -31, 0.14478307828521e-19},
    {29, -38, 0.26335781662795e-22}, {30, -39, -0.11947622640071e-22}, {31, -40, 0.18228094581404e-23},
    {32, -41, -0.93537087292458e-25},
}};

// Table 10: the ideal-gas part of region 2, Eq. (16), as J and n.
constexpr std::array<Term, 9> kRegion2Ideal = {{
    {0, 0, -0.96927686500217e1}, {0, 1, 0.10086655968018e2},  {0, -5, -0.56087911283020e-2},
    {0, -4, 0.71452738081455e-1}, {0, -3, -0.40710498223928}, {0, -2, 0.14240819171444e1},
    {0, -1, -0.43839511319450e1}, {0, 2, -0.28408632460772},  {0, 3, 0.21268463753307e-1},
}};

// Table 11: the residual part of region 2, Eq. (17).
constexpr std::array<Term, 43> kRegion2Residual = {{
    {1, 0, -0.17731742473213e-2},  {1, 1, -0.17834862292358e-1},  {1, 2, -0.45996013696365e-1},
    {1, 3, -0.57581259083432e-1},  {1, 6, -0.50325278727930e-1},  {2, 1, -0.33032641670203e-4},
    {2, 2, -0.18948987516315e-3},  {2, 4, -0.39392777243355e-2},  {2, 7, -0.43797295650573e-1},
    {2, 36, -0.26674547914087e-4}, {3, 0, 0.20481737692309e-7},   {3, 1, 0.43870667284435e-6},
    {3, 3, -0.32277677238570e-4},  {3, 6, -0.15033924542148e-2},  {3, 35, -0.40668253562649e-1},
    {4, 1, -0.78847309559367e-9},  {4, 2, 0.12790717852285e-7},   {4, 3, 0.48225372718507e-6},
    {5, 7, 0.22922076337661e-5},   {6, 3, -0.16714766451061e-10}, {6, 16, -0.21171472321355e-2},
    {6, 35, -0.23895741934104e2},  {7, 0, -0.59059564324270e-17}, {7, 11, -0.12621808899101e-5},
    {7, 25, -0.38946842435739e-1}, {8, 8, 0.11256211360459e-10},  {8, 36, -0.82311340897998e1},
    {9, 13, 0.19809712802088e-7},  {10, 4, 0.10406965210174e-18}, {10, 10, -0.10234747095929e-12},
    {10, 14, -0.10018179379511e-8}, {16, 29, -0.80882908646985e-10}, {16, 50, 0.10693031879409},
    {18, 57, -0.33662250574171},   {20, 20, 0.89185845355421e-24}, {20, 35, 0.30629316876232e-12},
    {20, 48, -0.42002467698208e-5}, {21, 21, -0.59056029685639e-25}, {22, 53, 0.37826947613457e-5},
    {23, 39, -0.12768608934681e-14}, {24, 26, 0.73087610595061e-28}, {24, 40, 0.55414715350778e-16},
    {24, 58, -0.94369707241210e-6},
}};

// Table 34: the saturation line, Eqs. (28) to (31).
constexpr std::array<double, 11> kN4 = {0, // the release counts from 1
    0.11670521452767e4,  -0.72421316703206e6, -0.17073846940092e2, 0.12020824702470e5,
    -0.32325550322333e7, 0.14915108613530e2,  -0.48232657361591e4, 0.40511340542057e6,
    -0.23855557567849,   0.65017534844798e3};

// Tables 1 and 2 of the viscosity's release of 2008; the reduced variables
// by 647.096 K, 322 kg/m³ and 1 μPa s.
constexpr std::array<double, 4> kViscosity0 = {1.67752, 2.20462, 0.6366564, -0.241605};
constexpr std::array<Term, 21> kViscosity1 = {{
    {0, 0, 5.20094e-1},  {1, 0, 8.50895e-2},  {2, 0, -1.08374},    {3, 0, -2.89555e-1},
    {0, 1, 2.22531e-1},  {1, 1, 9.99115e-1},  {2, 1, 1.88797},     {3, 1, 1.26613},
    {5, 1, 1.20573e-1},  {0, 2, -2.81378e-1}, {1, 2, -9.06851e-1}, {2, 2, -7.72479e-1},
    {3, 2, -4.89837e-1}, {4, 2, -2.57040e-1}, {0, 3, 1.61913e-1},  {1, 3, 2.57399e-1},
    {0, 4, -3.25372e-2}, {3, 4, 6.98452e-2},  {4, 5, 8.72102e-3},  {3, 6, -4.35673e-3},
    {5, 6, -5.93264e-4},
}};

// The derivatives of region 2's residual part that the specific volume and
// the speed of sound need.
struct Residual2 {
    double pi = 0;
    double pipi = 0;
    double tau = 0;
    double tautau = 0;
    double pitau = 0;
};

Residual2 residual2(double pi, double tau)
{
    Residual2 g;
    const Squares piTo = squares(pi);
    const Squares tTo = squares(tau - 0.5);
    forEachTerm<kRegion2Residual.size()>([&]<std::size_t K>() {
        constexpr Term c = kRegion2Residual[K];
        constexpr int i = c.i, j = c.j;
        constexpr double n = c.n;
        const double pI1 = power<i - 1>(piTo);
        const double tJ = power<j>(tTo);
        double tJ1 = 0;
        if constexpr (j != 0) tJ1 = power<j - 1>(tTo);
        double pI2 = 0;
        if constexpr (i >= 2) pI2 = power<i - 2>(piTo);
        double tJ2 = 0;
        if constexpr (j >= 2) tJ2 = power<j - 2>(tTo);
        g.pi += n * i * pI1 * tJ;
        g.pipi += n * i * (i - 1) * pI2 * tJ;
        g.tau += n * pI1 * pi * j * tJ1;
        g.tautau += n * pI1 * pi * j * (j - 1) * tJ2;
        g.pitau += n * i * pI1 * j * tJ1;
    });
    return g;
}

constexpr double kRegion2Pstar = 1;    // MPa
constexpr double kRegion2Tstar = 540;  // K

} // namespace

double saturationPressure(double temperatureK)
{
    const auto& n = kN4;
    const double theta = temperatureK + n[9] / (temperatureK - n[10]);
    const double a = theta * theta + n[1] * theta + n[2];
    const double b = n[3] * theta * theta + n[4] * theta + n[5];
    const double c = n[6] * theta * theta + n[7] * theta + n[8];
    const double r = 2 * c / (-b + std::sqrt(b * b - 4 * a * c));
    return r * r * r * r;
}

double saturationTemperature(double pressureMPa)
{
    const auto& n = kN4;
    const double beta = std::sqrt(std::sqrt(pressureMPa));
    const double e = beta * beta + n[3] * beta + n[6];
    const double f = n[1] * beta * beta + n[4] * beta + n[7];
    const double g = n[2] * beta * beta + n[5] * beta + n[8];
    const double d = 2 * g / (-f - std::sqrt(f * f - 4 * e * g));
    return (n[10] + d - std::sqrt((n[10] + d) * (n[10] + d) - 4 * (n[9] + n[10] * d))) / 2;
}

double liquidSpecificVolume(double pressureMPa, double temperatureK)
{
    const double pi = pressureMPa / 16.53;
    const double tau = 1386 / temperatureK;
    const Squares piTo = squares(7.1 - pi);
    const Squares tauTo = squares(tau - 1.222);
    double gammaPi = 0;
    forEachTerm<kRegion1.size()>([&]<std::size_t K>() {
        constexpr Term c = kRegion1[K];
        if constexpr (c.i != 0) gammaPi -= c.n * c.i * power<c.i - 1>(piTo) * power<c.j>(tauTo);
    });
    // R in kJ/(kg K) and p in MPa: v = π γπ R T / p, scaled by 1e3 / 1e6.
    return pi * gammaPi * kGasConstant * temperatureK / pressureMPa * 1e-3;
}

Vapour vapour(double pressureMPa, double temperatureK)
{
    const double pi = pressureMPa / kRegion2Pstar;
    const double tau = kRegion2Tstar / temperatureK;
    const Residual2 r = residual2(pi, tau);
    Vapour v;
    v.specificVolume = pi * (1 / pi + r.pi) * kGasConstant * temperatureK / pressureMPa * 1e-3;
    const Squares tauTo = squares(tau);
    double idealTauTau = 0;
    forEachTerm<kRegion2Ideal.size()>([&]<std::size_t K>() {
        constexpr Term c = kRegion2Ideal[K];
        idealTauTau += c.n * c.j * (c.j - 1) * power<c.j - 2>(tauTo);
    });
    const double a = 1 + pi * r.pi - tau * pi * r.pitau;
    const double numerator = 1 + 2 * pi * r.pi + pi * pi * r.pi * r.pi;
    const double denominator = (1 - pi * pi * r.pipi) + a * a / (tau * tau * (idealTauTau + r.tautau));
    v.speedOfSound = std::sqrt(kGasConstant * 1e3 * temperatureK * numerator / denominator);
    return v;
}

double vapourSpecificVolume(double pressureMPa, double temperatureK)
{
    return vapour(pressureMPa, temperatureK).specificVolume;
}

double vapourSpeedOfSound(double pressureMPa, double temperatureK) { return vapour(pressureMPa, temperatureK).speedOfSound; }

double viscosity(double temperatureK, double densityKgM3)
{
    const double t = temperatureK / kCriticalTemperatureK;
    const double rho = densityKgM3 / 322;
    const Squares tTo = squares(t);
    double sum0 = 0;
    forEachTerm<kViscosity0.size()>([&]<std::size_t K>() { sum0 += kViscosity0[K] / power<static_cast<int>(K)>(tTo); });
    const double mu0 = 100 * std::sqrt(t) / sum0;
    const Squares inverseTo = squares(1 / t - 1);
    const Squares rhoTo = squares(rho - 1);
    double sum1 = 0;
    forEachTerm<kViscosity1.size()>([&]<std::size_t K>() {
        constexpr Term c = kViscosity1[K];
        sum1 += c.n * power<c.i>(inverseTo) * power<c.j>(rhoTo);
    });
    const double mu1 = std::exp(rho * sum1);
    return mu0 * mu1 * 1e-6;
}

} // namespace iec::if97
