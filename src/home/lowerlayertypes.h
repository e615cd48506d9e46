#pragma once

#include "blendmodewidget.h"
#include "forecaststate.h"
#include "swipetoreload.h"
#include "zoompanview.h"

#include <QtQml/qqmlregistration.h>

// The types of the lower layers that the home screen's QML names, registered in its module: the
// layers below know nothing of QML.

struct ForecastStateType {
    Q_GADGET
    QML_FOREIGN(ForecastState)
    QML_NAMED_ELEMENT(ForecastState)
    QML_UNCREATABLE("The application owns the forecast state")
};

struct ZoomPanViewType {
    Q_GADGET
    QML_FOREIGN(ZoomPanView)
    QML_NAMED_ELEMENT(ZoomPanView)
};

struct BlendModeWidgetType {
    Q_GADGET
    QML_FOREIGN(BlendModeWidget)
    QML_NAMED_ELEMENT(BlendModeWidget)
};

struct SwipeToReloadType {
    Q_GADGET
    QML_FOREIGN(SwipeToReload)
    QML_NAMED_ELEMENT(SwipeToReload)
};
