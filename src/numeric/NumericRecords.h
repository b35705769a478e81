#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <stdexcept>

#include <QString>

namespace qel {

// A fixed array indexed 1..N, so record fields keep their natural element numbers
// (Covar[1] .. Covar[35]). operator[] asserts the range; at() checks it always.
template <typename T, int N> struct OneBasedArray {
    std::array<T, N> items {};

    static constexpr int low() { return 1; }
    static constexpr int high() { return N; }
    static constexpr bool inRange(int i) { return i >= 1 && i <= N; }
    static constexpr std::size_t size() { return N; }

    T& operator[](int i)
    {
        assert(inRange(i));
        return items[static_cast<std::size_t>(i - 1)];
    }
    const T& operator[](int i) const
    {
        assert(inRange(i));
        return items[static_cast<std::size_t>(i - 1)];
    }
    T& at(int i)
    {
        if (!inRange(i))
            throw std::out_of_range("OneBasedArray index");
        return items[static_cast<std::size_t>(i - 1)];
    }
    const T& at(int i) const
    {
        if (!inRange(i))
            throw std::out_of_range("OneBasedArray index");
        return items[static_cast<std::size_t>(i - 1)];
    }
    void fill(const T& value) { items.fill(value); }
    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    friend bool operator==(const OneBasedArray&, const OneBasedArray&) = default;
};

} // namespace qel

// CV profile of a variance function over a concentration range, in up to three monotone
// segments (CVs in per cent); NSeg 0 means a constant CV.
struct TCVParams {
    double GlobMinCV = 0;
    double GlobMaxCV = 0;
    int NSeg = 0;
    qel::OneBasedArray<double, 3> LY;
    qel::OneBasedArray<double, 3> UY;
    qel::OneBasedArray<double, 3> LX;
    qel::OneBasedArray<double, 3> UX;

    friend bool operator==(const TCVParams&, const TCVParams&) = default;
};

// Regression state of a regression file: sums and results of the ordinary, weighted and Deming
// fits with the X and Y weighting functions. A fresh record is all zeros and empty texts.
struct TQELRegressionParams {
    double SU = 0, SU2 = 0, SV = 0, SV2 = 0, SUV = 0;
    double Sx2 = 0, Sy2 = 0, Sxy = 0;
    double Syxtt = 0, Sxytt = 0;
    double Slopeyx = 0, Interceptyx = 0, Chi2yx = 0, ResMSyx = 0, SESlopeyx = 0, SEInterceptyx = 0;
    double Slopexy = 0, Interceptxy = 0, Chi2xy = 0, ResMSxy = 0, SESlopexy = 0, SEInterceptxy = 0;
    double SWYU = 0, SWYU2 = 0, SWYV = 0, SWYV2 = 0, SWYUV = 0, SWY = 0, SWYx2 = 0, SWYy2 = 0, SWYxy = 0,
           SWYtt = 0;
    double WYSlope = 0, WYIntercept = 0, WYChi2 = 0, WYProb = 0, WYSESlope = 0, WYSEIntercept = 0;
    double WYB1 = 0, WYB2 = 0, WYB3 = 0, WYJ = 0;
    double WYTime = 0;
    double SWXU = 0, SWXU2 = 0, SWXV = 0, SWXV2 = 0, SWXUV = 0, SWX = 0, SWXx2 = 0, SWXy2 = 0, SWXxy = 0,
           SWXtt = 0;
    double WXSlope = 0, WXIntercept = 0, WXChi2 = 0, WXProb = 0, WXSESlope = 0, WXSEIntercept = 0;
    double WXB1 = 0, WXB2 = 0, WXB3 = 0, WXJ = 0;
    double WXTime = 0;
    double WXYSlope = 0, WXYIntercept = 0, WXYChi2 = 0, WXYProb = 0, WXYSESlope = 0, WXYSEIntercept = 0,
           WXYR2 = 0;
    double WXYU = 0, WXYU2 = 0, WXYV = 0, WXYV2 = 0, WXYUV = 0, WXY = 0;
    int WYPara = 0, WYModel = 0, WYRepAdj = 0;
    int WXPara = 0, WXModel = 0, WXRepAdj = 0;
    QString WXFile, WYFile;

    friend bool operator==(const TQELRegressionParams&, const TQELRegressionParams&) = default;
};
