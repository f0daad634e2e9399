/*
 * Opens the topic and folder dialogs with this object as delegate, and uses their appear and
 * disappear callbacks to dismiss the popover and present it again. The derived class supplies the
 * popover and the way to present it.
 */
#include "PopoverDialogHost.h"

#include "UploadPopover.h"
#include "ZorvUIManager.h"

void PopoverDialogHost::openNewTopicDialog()
{
    auto *dialog = new CreateOrModifyTopicController(0);
    // This class is not a QObject itself, so a runtime cast finds the QObject side of the derived
    // object; it gives null if there is none.
    dialog->setDelegate(dynamic_cast<QObject *>(this));
    ZorvUIManager::showModelViewControllerInTopView(dialog, true);
}

void PopoverDialogHost::openNewFolderDialog(const DirPathChain &chain)
{
    const auto topic = DirPath::topicOf(chain);
    if (!topic)
        return;
    // The ids are the topic's even when the chain ends in a folder; only the path leads to that
    // folder.
    auto *dialog = CreateOrModifyDirController::createWithDirPath(DirPath::pathOf(chain), topic->mNodeId, topic->mUserId);
    if (!dialog)
        return;
    dialog->setDelegate(dynamic_cast<QObject *>(this));
    ZorvUIManager::showModelViewControllerInTopView(dialog, true);
}

void PopoverDialogHost::putPopoverAway()
{
    UploadPopover *popover = dialogsPopover();
    if (popover && popover->isVisible())
        popover->dismiss(true);
}

void PopoverDialogHost::onCreateOrModifyTopicWillAppear(CreateOrModifyTopicController *, bool)
{
    putPopoverAway();
}

void PopoverDialogHost::onCreateOrModifyTopicWillDisappear(CreateOrModifyTopicController *, bool)
{
    presentDialogsPopover();
}

void PopoverDialogHost::onCreateOrModifyDirWillAppear(CreateOrModifyDirController *, bool)
{
    putPopoverAway();
}

void PopoverDialogHost::onCreateOrModifyDirWillDisappear(CreateOrModifyDirController *, bool)
{
    presentDialogsPopover();
}
