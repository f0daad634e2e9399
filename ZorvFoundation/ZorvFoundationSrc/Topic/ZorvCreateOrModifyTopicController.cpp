/*
 * Builds and destroys the topic editor's shell, handing the parent to the base controller.
 */
#include "ZorvCreateOrModifyTopicController.h"

ZorvCreateOrModifyTopicController::ZorvCreateOrModifyTopicController(QObject *parent)
    : ZorvViewController(parent)
{
}

ZorvCreateOrModifyTopicController::~ZorvCreateOrModifyTopicController() = default;
