// Formula evaluator: text -> pieces -> infix tokens -> reverse Polish program,
// run on a shared value stack. Every stage reports failure by its result.
//
// Token codes: positive codes are rows of TokenNameTable (operators, parentheses,
// functions); negative codes are operands: -k pushes value-table entry k.
// With n variable letters, variable j has code -(j+1) and the k-th constant of
// the text (numbers and PI together, in text order) has code -(n+1+k).
// Value table: entry 0 receives the result, 1..n the variables, then the constants.
// The codes, the operand encoding and the terminating 0 are stored in
// construction files and must not change.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// 0 radians, 1 degrees, 2 grads; any other value acts as radians.
using AngleMode = int;
inline constexpr AngleMode kAngleRadians = 0;
inline constexpr AngleMode kAngleDegrees = 1;
inline constexpr AngleMode kAngleGrads = 2;

inline constexpr double DegreesPerRadian = 180.0 / 3.141592653589793;
inline constexpr double GradsPerRadian = 200.0 / 3.141592653589793;

// Angle number in the given mode -> radians: x * (1 / DegreesPerRadian) etc.
double AngleToRadians(double x, AngleMode mode);

inline constexpr int kMaxFormulaTokens = 99;   // codes of a token sequence or program
inline constexpr int kTokenBufferSize = 100;   // the codes and the terminating 0
inline constexpr int kMaxExpressionPieces = 99;
inline constexpr int kEvalStackSize = 100;

// Token codes that have a meaning of their own in the stages.
inline constexpr std::int32_t kTokenEnd = 0;
inline constexpr std::int32_t kTokenAdd = 43;
inline constexpr std::int32_t kTokenSubtract = 45;
inline constexpr std::int32_t kTokenMultiply = 42;
inline constexpr std::int32_t kTokenDivide = 47;
inline constexpr std::int32_t kTokenPower = 94;
inline constexpr std::int32_t kTokenNegate = 110;
inline constexpr std::int32_t kTokenOpen = 40;
inline constexpr std::int32_t kTokenClose = 41;

struct TokenNameEntry {
    std::int32_t code;
    const char* name;
    std::int32_t priority;
};

// 43 rows in search order, then a row with code 0 and a null name.
inline constexpr int kTokenNameCount = 43;
extern const TokenNameEntry TokenNameTable[kTokenNameCount + 1];

struct ExpressionPiece {
    std::int32_t start;
    std::int32_t length;
};

// Infix token sequence or compiled program, ended by 0.
using TokenProgram = std::array<std::int32_t, kTokenBufferSize>;

// Data of one compiled formula: [0] the result, [1..n] the variables, then the
// constants in text order. Room for any formula the stages accept; a stored
// table keeps only its n + constants + 1 entries.
using ValueTable = std::array<double, kTokenBufferSize>;

// Trims white space, checks 1..100 characters, removes blanks, upper-cases and
// evaluates without variables. 1 with *result written, else 0 (*result untouched).
int EvaluateExpression(std::string_view text, double* result, AngleMode mode);

// Splits into pieces: each of + - * / ^ ( ) alone, every run of other characters
// as one. Returns the piece count, or -1 for an empty text, 100 or more
// characters, a byte above 127 or more pieces than the array holds.
int SplitExpression(std::string_view text, std::span<ExpressionPiece> pieces);

// Code of the first table row named exactly so, else 0.
int LookupName(std::string_view piece);

// Priority of the table row with that code; 0 for codes not in the table.
int OperatorPriority(int code);

// Digits with at most one decimal point or comma; no sign, no exponent.
// A lone separator gives 0. Independent of the C locale. 1 on success.
int ParseDecimalNumber(std::string_view piece, double* value);

// Text without blanks, upper case; letters[j] is variable j. Writes the infix
// tokens ended by 0. 1 on success, 0 on failure.
int TokenizeExpression(std::string_view text, std::string_view letters, TokenProgram& tokens);

// Infix tokens (ended by 0) -> reverse Polish program ended by 0. 1 on success.
int InfixToRpn(const TokenProgram& tokens, TokenProgram& program);

// 1 when the program (ended by 0 inside the span, at most 99 codes) holds only
// executable codes and leaves exactly one value without underflowing.
int ValidateRpn(std::span<const std::int32_t> program);

// ValidateRpn plus every operand index inside a value table of valueCount
// entries (entry 0 is the result). For programs read from files.
int ValidateTokenProgram(std::span<const std::int32_t> program, int valueCount);

// Number of pieces that are decimal numbers or PI; -1 if the text cannot be split.
int CountConstants(std::string_view text);

// Writes the constants in text order into values[n+1], values[n+2], ...
// Returns their count; -1 (nothing written) when the text cannot be split or
// the table is too small.
int CollectConstants(std::string_view text, int n, std::span<double> values);

// Runs the program on the shared value stack; variables must stand in
// values[1..n]. -1 on success with the result in values[0], 0 on failure
// (values untouched). Never reads or writes outside the program, the value
// table or the stack: a missing terminator, an unknown code, an operand
// outside the table, an underflow or an overflow fail the evaluation.
int EvaluateRpn(std::span<const std::int32_t> program, std::span<double> values, AngleMode mode);

// Entries including the terminating 0; 0 when there is no 0 inside the span.
int ProgramLength(std::span<const std::int32_t> program);

// For a negative base with a fractional exponent e: 0 when e is no fraction
// with an odd denominator up to 99 (or its numerator is 0), else 2 for an even
// numerator and 1 for an odd one.
int RationalExponentParity(double e);
