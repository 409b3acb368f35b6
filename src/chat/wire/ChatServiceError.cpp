#include "chat/wire/ChatServiceError.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

QString validatePathID(QString id)
{
    if (id.isEmpty() || id.contains(u'/') || id == "."_L1 || id == ".."_L1)
        throw ChatServiceError();
    return id;
}

} // namespace velmorix::chat
