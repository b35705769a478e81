#pragma once

// The per-set passes of the flexible engine over one chunk of sets [Begin, End), in vector form.
// Each pass sums in a fixed order within the chunk, so its result depends only on the chunk.
namespace qel::pass {

// Per-set data of the sets with df > 0.
struct SetArrays {
    const double* U;
    const double* S2;
    const double* DF;
    const double* LnU;
    const double* LnS2;
    // U**J for the model's exponent J when known beforehand (null: formed in the pass).
    const double* UPowJ = nullptr;
};

// The working model: Model 1 (line, derivatives only) to 4, PowerForm, parameters P[1..4],
// and how many parameters the derivatives cover (2 to 4).
struct ModelSpec {
    int Model;
    int Form;
    double P[5];
    int ParamCount;
    // The observed information as the matrix (see DerivativeSums); models 3 and 4 only.
    bool Observed = false;
};

// U**J by the power rule for sets [Begin, End) into Out[Begin..End-1], as the passes form it.
void UPowChunk(const SetArrays& Sets, double J, int Begin, int End, double* Out);

// Sum of df*(ln V - ln S2 + S2/V - 1); a failure of the power rule gives a non-finite sum.
// Every term is at least 0, so the pass may stop as soon as its running sum exceeds Ceiling: it
// then gives that running sum (above Ceiling) and leaves the remaining sets unvisited.
double LogLRChunk(
    const SetArrays& Sets, const ModelSpec& Spec, int Begin, int End, double Ceiling = __builtin_inf());

// Gradient G[0..N-1] and upper triangle M[i][j] (j >= i) of the normal matrix: the expected
// information, sum of df*F*F'/V**2, or with Spec.Observed the observed one (the Hessian of the
// Log[LR] sum over 2), sum of df*(2*S2 - V)*F*F'/V**3 + df*(V - S2)/V**2 * (V's second
// derivatives), the last term 0 while J is fixed. Bad is set when a set's variance or its
// derivatives cannot be formed.
struct DerivativeSums {
    double G[4];
    double M[4][4];
    bool Bad;
};
void DerivativeChunk(const SetArrays& Sets, const ModelSpec& Spec, int Begin, int End, DerivativeSums& Out);

// The likelihood pass on vectors of four lanes, as machines without 512-bit vectors run it (for
// checking that it gives the same bits; the derivative pass runs on four lanes everywhere).
double LogLRChunkInHalves(
    const SetArrays& Sets, const ModelSpec& Spec, int Begin, int End, double Ceiling = __builtin_inf());

} // namespace qel::pass
