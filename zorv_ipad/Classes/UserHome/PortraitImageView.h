#pragma once

#include "ZorvImageView.h"

// A portrait place: the client's silhouette fills it until a portrait picture is drawn, and stays
// when none comes or the picture cannot be read. A bundle image set on it is drawn instead.
class PortraitImageView : public ZorvImageView
{
    Q_OBJECT
public:
    explicit PortraitImageView(QWidget *parent = nullptr);

    // The silhouette is what the view draws now.
    bool showsPlaceholder() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
