// What the independent DXF reader (dxflib) finds in a drawing.
#pragma once

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <string>
#include <vector>

// Plain data, safe to copy (dxflib's adapters own a pointer they do not copy).
struct DxfReadBack {
    struct Poly {
        int flags = 0, m = 0, n = 0, colour = -1;
        std::vector<DL_VertexData> vertices;
    };
    std::vector<DL_LineData> lines;
    std::vector<DL_CircleData> circles;
    std::vector<DL_ArcData> arcs;
    std::vector<DL_TextData> texts;
    std::vector<Poly> polys;
    std::vector<std::string> layers;
    std::vector<int> colours;
};

class DxfCollector : public DL_CreationAdapter {
public:
    explicit DxfCollector(DxfReadBack* out) : out_(out) {}
    void addLine(const DL_LineData& d) override { out_->lines.push_back(d), Note(); }
    void addCircle(const DL_CircleData& d) override { out_->circles.push_back(d), Note(); }
    void addArc(const DL_ArcData& d) override { out_->arcs.push_back(d), Note(); }
    void addText(const DL_TextData& d) override { out_->texts.push_back(d), Note(); }
    void addPolyline(const DL_PolylineData& d) override
    {
        out_->polys.push_back({d.flags, static_cast<int>(d.m), static_cast<int>(d.n), attributes.getColor(), {}});
        Note();
    }
    void addVertex(const DL_VertexData& d) override
    {
        if (!out_->polys.empty())
            out_->polys.back().vertices.push_back(d);
    }

private:
    void Note()
    {
        out_->layers.push_back(attributes.getLayer());
        out_->colours.push_back(attributes.getColor());
    }
    DxfReadBack* out_;
};

// Reads a written drawing; false when dxflib refuses it.
inline bool ReadDxf(const std::string& path, DxfReadBack* out)
{
    DxfCollector collector(out);
    DL_Dxf dxf;
    return dxf.in(path, &collector);
}
