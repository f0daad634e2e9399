#pragma once

#include <QLoggingCategory>
#include <QRect>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcZorvApp)

// A rectangle as the log lines write it: "{{x, y}, {w, h}}".
QString zrectDescription(const QRect &rect);
