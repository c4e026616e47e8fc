// What the independent DXF reader (dxflib) finds in a drawing.
#pragma once

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <string>
#include <vector>

// Collects what dxflib reports while it reads a drawing, one list per kind of entity. A polyline
// arrives first and its vertices follow one by one, so each vertex goes to the polyline added
// last.
struct DxfReadBack : DL_CreationAdapter {
    struct Poly {
        int flags = 0, m = 0, n = 0, colour = -1;
        std::vector<DL_VertexData> vertices;
    };
    // Called once per entity but not per vertex, so layers and colours follow the file order
    // across all kinds.
    void Note()
    {
        layers.push_back(attributes.getLayer());
        colours.push_back(attributes.getColor());
    }
    void addLine(const DL_LineData& d) override { lines.push_back(d), Note(); }
    void addCircle(const DL_CircleData& d) override { circles.push_back(d), Note(); }
    void addArc(const DL_ArcData& d) override { arcs.push_back(d), Note(); }
    void addText(const DL_TextData& d) override { texts.push_back(d), Note(); }
    void addPolyline(const DL_PolylineData& d) override
    {
        polys.push_back({d.flags, static_cast<int>(d.m), static_cast<int>(d.n), attributes.getColor(), {}});
        Note();
    }
    void addVertex(const DL_VertexData& d) override
    {
        // A vertex reported before any polyline is dropped, since back() on an empty list is
        // undefined.
        if (!polys.empty())
            polys.back().vertices.push_back(d);
    }
    std::vector<DL_LineData> lines;
    std::vector<DL_CircleData> circles;
    std::vector<DL_ArcData> arcs;
    std::vector<DL_TextData> texts;
    std::vector<Poly> polys;
    std::vector<std::string> layers;
    std::vector<int> colours;
};

// Reads a written drawing; false when dxflib refuses it.
inline bool ReadDxf(const std::string& path, DxfReadBack* out)
{
    DL_Dxf dxf;
    // The lists are only appended to, so pass a fresh object for each reading.
    return dxf.in(path, out);
}
