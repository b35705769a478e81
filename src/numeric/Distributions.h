#pragma once

#include <span>

// Probabilities and critical values. Pure functions; arithmetic failures (EMathError, for example
// df < 1 or x outside 0..1 in the beta function) reach the caller. The searches return the value
// they reached; none of them signals non-convergence.

// t > 0 with two-sided tail probability p for df degrees of freedom (p floored at 0.001;
// bisection to 0.1 % of p).
double StudentTQuantile(int df, double p);

// Two-sided tail probability of t for df degrees of freedom.
double StudentTTwoSidedP(int df, double t);

// F with upper tail probability p for df1 (numerator) and df2 (denominator) degrees of freedom
// (p floored at 0.001; bisection to 0.01 % of p).
double FQuantile(int df1, int df2, double p);

// Regularised upper incomplete gamma function Q(a, x); the chi-square upper tail of X with k
// degrees of freedom is IncompleteGammaQ(k/2, X/2).
double IncompleteGammaQ(double a, double x);

// Two-sided standard-normal tail probability 2·(1 − Φ(|z|)) (Abramowitz and Stegun 26.2.17).
double NormalTwoSidedP(double z);

// z with Φ(z) = p, by bisection to 0.01 % of Φ (3.75 for any p above about 0.9999).
double NormalQuantile(double p);

// One-sample Kolmogorov-Smirnov test of the first n of the standardised, ascending values
// against the standard normal: statistic D and its probability. n = 0 fails (EMathError).
void KSNormalityTest(std::span<const double> X, int n, double& D, double& Prob);

// ln Γ(x) for x > 0 (six-term Lanczos series).
double LnGamma(double x);

// Regularised incomplete beta function I_x(a, b).
double IncompleteBeta(double a, double b, double x);

// Continued fraction of the incomplete beta function (modified Lentz, at most 200 steps).
double BetaContinuedFraction(double a, double b, double x);

// P(a, x) by its series (at most 200 terms, relative 3e-7).
double IncompleteGammaSeries(double a, double x);

// Q(a, x) by its continued fraction (at most 200 steps, relative 3e-7).
double IncompleteGammaFraction(double a, double x);

// Kolmogorov-Smirnov tail probability Q_KS(λ); 1 when the series does not settle in 100 terms.
double KolmogorovSmirnovQ(double Lambda);

double TQuantileMidpoint(double Lo, double Hi);
double FQuantileMidpoint(double Lo, double Hi);
double NormalQuantileMidpoint(double Lo, double Hi);
