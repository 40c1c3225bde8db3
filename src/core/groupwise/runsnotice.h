#pragma once

#include "core/runs/notice.h"
#include "core/ui/messages.h"

namespace mv {

// MsgNoGroupWise, followed on a line of its own by the cause when there is one.
Notice noGroupWiseNotice(const MessageTable& messages, const QString& cause);

} // namespace mv
