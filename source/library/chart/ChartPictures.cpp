#include "library/chart/ChartPictures.h"

#include "library/chart/pictures/chart_ball.xpm"
#include "library/chart/pictures/chart_bar_blue.xpm"
#include "library/chart/pictures/chart_bar_green.xpm"
#include "library/chart/pictures/chart_bar_orange.xpm"
#include "library/chart/pictures/chart_swatch.xpm"

const wxImage& GetBarStrip(TBarLook look)
{
    // Decoded once: a chart of a few thousand bars would otherwise spend its
    // time parsing the same text.
    static const wxImage green(chart_bar_green_xpm);
    static const wxImage blue(chart_bar_blue_xpm);
    static const wxImage orange(chart_bar_orange_xpm);
    switch (look) {
    case BAR_BLUE:
        return blue;
    case BAR_ORANGE:
        return orange;
    default:
        return green;
    }
}

const wxImage& GetPieBall()
{
    static const wxImage ball(chart_ball_xpm);
    return ball;
}

const wxImage& GetLegendSwatch()
{
    static const wxImage swatch = [] {
        wxImage image(chart_swatch_xpm);
        // Tinting changes every colour, the mask colour included; as alpha
        // the clear corners stay clear whatever the tint.
        image.InitAlpha();
        return image;
    }();
    return swatch;
}
