// The text boxes and contour labels that leave themselves out of one picture: those whose every
// pixel lies outside the picture or is painted over by the filled boxes of the labels drawn after
// them. A tools file of a label at every node of a big mesh holds hundreds of thousands of labels
// on top of one another, of which a window shows a small part; leaving the covered ones out gives
// the same picture.
#pragma once

#include <vector>

class CLabelBox;
class CMeasure_TextBox;
class CViewTransform;
class QPainter;

class CCoveredLabels
{
public:
    // labels: every text box and contour label of the picture, in the order they are drawn into
    // the painter through the viewport. Only the labels that draw a plain upright box with the
    // label style most of them share take part; the others are drawn as they are. Covers nothing
    // on a painter that is not a plain picture in device pixels (a printer, a metafile, a
    // transformed or scaled painter).
    CCoveredLabels(const std::vector<CMeasure_TextBox *> &labels, QPainter &dc,
                   const CViewTransform &viewport);
    // The covered labels draw again in later pictures.
    ~CCoveredLabels();
    CCoveredLabels(const CCoveredLabels &) = delete;
    CCoveredLabels &operator=(const CCoveredLabels &) = delete;

    int Count() const { return int(m_covered.size()); }

private:
    std::vector<CMeasure_TextBox *> m_covered;
};
