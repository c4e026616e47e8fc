// The text that names how an element was constructed, from its construction
// code: a plain text, or a text with the kind name of the result in brackets
// for transformed copies and intersections.
#include "shell/app.h"

#include <algorithm>
#include <iterator>

namespace {

struct PlainCode {
    int code;
    int text;
};

// Several codes may share one text, and the rows are not strictly sorted (10045 stands before
// 10040), so the lookup walks the table instead of halving it.
constexpr PlainCode kPlainCodes[] = {
    {10000, 50500}, {10001, 50501}, {10002, 50502},
    {10010, 50512}, {10015, 50510}, {10020, 50514}, {10025, 50516},
    {10030, 50520}, {10031, 50521}, {10045, 50522}, {10040, 50523},
    {10050, 50525}, {10055, 50530},
    {10060, 50535}, {10065, 50535}, {10066, 50535},
    {10061, 50536}, {10062, 50537},
    {10070, 50540}, {10077, 50540},
    {10071, 50541}, {10072, 50542}, {10073, 50543},
    {10075, 50545}, {10076, 50545},
    {10080, 50555}, {10081, 50556},
    {10085, 50550}, {10090, 50560}, {10091, 50561},
    {10110, 50570},
    {10300, 50505},
    {10305, 50507}, {10310, 50508}, {10315, 50509},
    {10500, 50650}, {10501, 50651}, {10502, 50652}, {10503, 50653},
    {10510, 50655}, {10511, 50656}, {10512, 50657}, {10515, 50660},
    {10520, 50665}, {10521, 50666}, {10522, 50667},
    {10525, 50670}, {10526, 50671}, {10527, 50672}, {10530, 50680},
    {10550, 50685}, {10555, 50690},
    {10600, 50760},
    {10605, 50750}, {10610, 50755},
    {10700, 50766}, {10705, 50767}, {10710, 50768}, {10715, 50769}, {10720, 50770},
    {10725, 50775}, {10726, 50776}, {10727, 50777}, {10728, 50778}, {10729, 50779},
    {10730, 50780}, {10731, 50781}, {10732, 50782}, {10733, 50783}, {10734, 50784},
    {10790, 50810},
    {11500, 50820},
    {11700, 50840},
    {11800, 50845}, {11802, 50845}, {11805, 50845}, {11807, 50845}, {11810, 50845},
    {11815, 50845},
    {11900, 50855},
    {12000, 50860}, {12005, 50865},
    {20000, 50900},
};
// Catches a row lost or added by accident; the number has to change along with the table.
static_assert(std::size(kPlainCodes) == 83);

// Kinds of transformed copies by the code's tens above 10800.
constexpr int kTransformedKinds[] = {
    kKindPoint, kKindSegment, kKindVector, kKindLine, kKindRay, kKindCircle, kKindPlane,
    kKindPolygon, kKindSphere, kKindArc, kKindCylinder, kKindCone, kKindConic,
};

constexpr int kFirstTransformText = 50800;   // + transformation 0..4
constexpr int kIntersectionText = 50850;

// The element kind an intersection code makes; 0 for none.
int IntersectionKind(int code)
{
    switch (code) {
    case 11000: return kKindLine;
    case 11001:
    case 11002: return kKindCircle;
    case 11003: return kKindConic;
    default: break;
    }
    // Accepts 11100, 11105 and so on up to 11155; a code between the steps, such as 11102, gives
    // 0.
    if (code >= 11100 && code <= 11155 && code % 5 == 0)
        return kKindPoint;
    return 0;
}

QString Composite(const LanguageTable& table, int text, const QString& kindName)
{
    QString s = table.GetLangText(text);
    s += QStringLiteral(" (");
    s += kindName;
    s += QLatin1Char(')');
    return s;
}

}  // namespace

// Tries the plain codes, then transformed copies, then intersections. No plain code lies in the
// ranges of the other two, so the order does not affect the result. An unknown code gives a null
// QString. kindNames is indexed by element kind and must reach every kind used here.
QString ConstructionDescription(int code, const LanguageTable& table, const QString* kindNames)
{
    for (const PlainCode& p : kPlainCodes)
        if (p.code == code)
            return table.GetLangText(p.text);
    if (code >= 10800 && code <= 10924) {
        // Code 10823 gives slot 2, the vector, and t = 3, so text 50803 with the vector's name in
        // brackets. The upper limit 10924 gives slot 12, the last entry of kTransformedKinds; a
        // higher limit would need more entries.
        const int slot = (code - 10800) / 10;
        const int t = (code - 10800) % 10;
        // Only the last digits 0 to 4 name a transformation; 5 to 9 yield no text.
        if (t <= 4)
            return Composite(table, kFirstTransformText + t, kindNames[kTransformedKinds[slot]]);
        return QString();
    }
    // A kind of 0 means no intersection and falls through to the null result, so a real kind must
    // not be 0.
    if (const int kind = IntersectionKind(code))
        return Composite(table, kIntersectionText, kindNames[kind]);
    return QString();
}

// Gathers every text number ConstructionDescription can ask the language table for, and has to
// follow any change to its cases.
std::vector<int> DescriptionTextIds()
{
    std::vector<int> ids;
    for (const PlainCode& p : kPlainCodes)
        ids.push_back(p.text);
    for (int t = 0; t < 5; ++t)
        ids.push_back(kFirstTransformText + t);
    ids.push_back(kIntersectionText);
    // std::unique drops only neighbouring repeats, so the sort must come first. Text 50845, for
    // example, is in the table six times and ends up once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

QString CGeometryApp::ConstructionDescription(int code) const
{
    // The leading :: is needed: inside the class the plain name finds this one-argument method,
    // which hides the free function, and the call would not compile.
    return ::ConstructionDescription(code, LanguageTable, KindNames);
}
