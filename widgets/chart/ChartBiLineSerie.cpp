#include "widgets/chart/ChartBiLineSerie.h"

#include "widgets/chart/ChartCtrl.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The most pairs one fill polygon takes. The painter's scan conversion of a polygon costs about
// the square of the edges that cross one of its rows, and a logic line crosses its rows at
// every step: a screen of steps filled as one polygon costs milliseconds, in pieces of this
// many pairs a small fraction of that. Pieces that share a pair meet on its vertical edge, so
// they fill exactly the pixels the whole polygon fills.
constexpr unsigned kFillPiecePairs = 32;

// The band's polygon runs along the first values left to right and back along the second:
// pair j is at upper(j) = polygon[j] and lower(j) = polygon[size - 1 - j].
struct BandOutline {
    const std::vector<POINT>& polygon;
    unsigned Pairs() const { return static_cast<unsigned>(polygon.size() / 2); }
    const POINT& Upper(unsigned j) const { return polygon[j]; }
    const POINT& Lower(unsigned j) const { return polygon[polygon.size() - 1 - j]; }
    bool Thin(unsigned j) const { return Upper(j).x == Lower(j).x && Upper(j).y == Lower(j).y; }
};

// Fills the band in pieces of kFillPiecePairs pairs, each sharing its last pair with the next,
// and skips the pieces that enclose nothing (every pair a single pixel point, as a logic line
// is where it holds still): both edges of such a piece are one path, gone over there and back.
void FillInPieces(CDC* dc, const BandOutline& band)
{
    std::vector<POINT> piece;
    piece.reserve(2 * (kFillPiecePairs + 1));
    const unsigned last = band.Pairs() - 1;
    for (unsigned first = 0; first < last; first += kFillPiecePairs) {
        const unsigned end = std::min(first + kFillPiecePairs, last);
        bool encloses = false;
        for (unsigned j = first; j <= end && !encloses; ++j) encloses = !band.Thin(j);
        if (!encloses) continue;
        piece.clear();
        for (unsigned j = first; j <= end; ++j) piece.push_back(band.Upper(j));
        for (unsigned j = end + 1; j > first; --j) piece.push_back(band.Lower(j - 1));
        dc->Polygon(piece.data(), static_cast<int>(piece.size()));
    }
}

}  // namespace

CChartBiLineSerie::CChartBiLineSerie(CChartCtrl* parent) : CChartSerie(parent) {}

int CChartBiLineSerie::HatchOfStyle(int style)
{
    switch (style) {
    case 0:
    case 1: return -1;
    case 2:
    case 3:
    case 4:
    case 5: return style;  // HS_FDIAGONAL .. HS_DIAGCROSS
    case 7: return HS_VERTICAL;
    default: return HS_HORIZONTAL;
    }
}

void CChartBiLineSerie::SetBrushStyle(int style)
{
    m_iBrushStyle = style;
    RedrawChart();
}

void CChartBiLineSerie::SetBrushColor(COLORREF color)
{
    m_BrushColor = color;
    RedrawChart();
}

void CChartBiLineSerie::AddPointPair(double x, double y1, double y2)
{
    // A pair is stored whole or not at all, so every band edge has its partner.
    if (!std::isfinite(x) || !std::isfinite(y1) || !std::isfinite(y2)) return;
    m_Points.AddPoint(x, y1);
    m_Points.AddPoint(x, y2);
    if (m_pParentCtrl == nullptr) return;
    m_pParentCtrl->SuspendRedraw();
    RefitAxes();
    m_pParentCtrl->ResumeRedraw();
    m_bChanged = true;
    if (!m_bIncremental) return;
    if (m_pParentCtrl->IsRedrawSuspended()) {
        m_pParentCtrl->Redraw();
        return;
    }
    if (CDC* image = m_pParentCtrl->GetMemoryDC()) {
        DrawAll(image);
        m_pParentCtrl->Invalidate(FALSE);
    }
}

void CChartBiLineSerie::DrawAll(CDC* dc)
{
    if (!CanDraw(dc)) return;
    unsigned first = 0;
    unsigned last = 0;
    if (!GetVisibleRange(first, last)) return;
    const unsigned stored = m_Points.GetCount();
    first &= ~1u;
    unsigned count = last - first - (last % 2) + 2;
    if (first + count > stored) count = stored - first;
    count &= ~1u;
    if (count < 2) return;

    std::vector<POINT> polygon;
    polygon.reserve(count);
    for (unsigned i = first; i < first + count; i += 2) polygon.push_back(ValueToScreen(m_Points[i]));
    for (unsigned i = first + count; i > first; i -= 2) polygon.push_back(ValueToScreen(m_Points[i - 1]));

    CPen pen(PS_SOLID, 1, m_SerieColor);
    CBrush brush;
    const int hatch = HatchOfStyle(m_iBrushStyle);
    if (m_iBrushStyle == 0) brush.CreateSolidBrush(m_BrushColor);
    else if (hatch >= 0) brush.CreateHatchBrush(hatch, m_BrushColor);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = brush.GetSafeHandle() != 0 ? dc->SelectObject(&brush) : nullptr;
    CRect clip = m_PlottingRect;
    clip.DeflateRect(1, 1);
    dc->IntersectClipRect(&clip);
    const int points = static_cast<int>(polygon.size());
    if (m_iBrushStyle == 1) {
        dc->Polyline(polygon.data(), points);
    } else if (oldBrush == nullptr || polygon.size() / 2 <= kFillPiecePairs + 1) {
        dc->Polygon(polygon.data(), points);
    } else {
        // The fill in pieces without their outlines, then the outline of the whole band alone.
        dc->SelectStockObject(NULL_PEN);
        FillInPieces(dc, BandOutline{polygon});
        dc->SelectObject(&pen);
        dc->SelectStockObject(NULL_BRUSH);
        dc->Polygon(polygon.data(), points);
    }
    dc->SelectClipRgn(nullptr);
    dc->SelectObject(oldPen);
    if (oldBrush != nullptr) dc->SelectObject(oldBrush);
}

void CChartBiLineSerie::DrawLegendSymbol(CDC* dc, CRect rect)
{
    if (m_strSerieName.empty() || dc == nullptr) return;
    CBrush brush;
    if (m_iBrushStyle == 0 || m_iBrushStyle == 1) brush.CreateSolidBrush(m_SerieColor);
    else brush.CreateHatchBrush(HatchOfStyle(m_iBrushStyle), m_SerieColor);
    dc->FillRect(&rect, &brush);
}
