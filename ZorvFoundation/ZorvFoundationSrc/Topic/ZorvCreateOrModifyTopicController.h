#pragma once

#include "ZorvViewController.h"

// The shell of a topic editor: no state or behaviour of its own.
class ZorvCreateOrModifyTopicController : public ZorvViewController
{
    Q_OBJECT
public:
    explicit ZorvCreateOrModifyTopicController(QObject *parent = nullptr);
    ~ZorvCreateOrModifyTopicController() override;
};
