// The point on an object (kind 1, code 11500): a point bound to one host by
// one or two parameters, which slides along the host when the host moves.
#pragma once

#include "model/elements/point.h"

class CPointOnObject : public CPointElement {
public:
    // The creator sets the host and both parameters.
    explicit CPointOnObject(KindDefaultStyle row);
    CPointOnObject(const CPointOnObject& source) = default;
    ~CPointOnObject() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    double parameterU = 0.0;
    double parameterV = 0.0;  // planes, polygons, spheres, cylinders and cones only
};

// Where a point on the host at parameters u, v lies. Hosts of kinds that take
// no point leave *out as it is.
void PointOnHostAt(CElement* host, double u, double v, Point3* out);
