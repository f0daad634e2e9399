#pragma once

#include "CreateOrModifyDirController.h"
#include "CreateOrModifyTopicController.h"
#include "DirPathChain.h"

class UploadPopover;

// A destination picker in a popover (upload, save) that opens the new-topic and new-folder dialogs:
// the popover is away while a dialog is up and is presented again when the dialog goes. The class
// that derives from it is a QObject (the dialogs hold their delegate as one).
class PopoverDialogHost : public CreateOrModifyTopicControllerDelegate, public CreateOrModifyDirControllerDelegate
{
public:
    void onCreateOrModifyTopicWillAppear(CreateOrModifyTopicController *dialog, bool animated) override;
    void onCreateOrModifyTopicWillDisappear(CreateOrModifyTopicController *dialog, bool animated) override;
    void onCreateOrModifyDirWillAppear(CreateOrModifyDirController *dialog, bool animated) override;
    void onCreateOrModifyDirWillDisappear(CreateOrModifyDirController *dialog, bool animated) override;

protected:
    void openNewTopicDialog();
    // Inside the folder the chain ends at; nothing without a topic in it.
    void openNewFolderDialog(const DirPathChain &chain);
    // The popover the dialogs put away, and how it comes back.
    virtual UploadPopover *dialogsPopover() const = 0;
    virtual void presentDialogsPopover() = 0;

private:
    void putPopoverAway();
};
