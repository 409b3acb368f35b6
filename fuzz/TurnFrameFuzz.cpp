#include "chat/turn/CurrentTurn.h"
#include "chat/turn/TurnFrame.h"
#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

using namespace velmorix;
using namespace velmorix::chat;

// Any bytes as the data of one server-sent event, and as a current-turn reply: decoding must
// never crash, hang or throw, whatever arrives or wherever the data was cut.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    const QString text = QString::fromUtf8(bytes, static_cast<qsizetype>(size));
    const std::vector<TurnFrame> frames = TurnFrame::frames(QStringLiteral("7"), text);
    for (const TurnFrame &frame : frames) {
        if (!frame.id)
            __builtin_trap();
    }
    try {
        const JSONValue json = JSONValue::parseData(QByteArrayView(bytes, size));
        (void)CurrentTurn::fromJSON(json);
        if (const JSONValue::Array *elements = json.arrayValue()) {
            for (const JSONValue &element : *elements)
                (void)TurnEvent::eventsFromJSON(element);
        }
    } catch (const JSONValue::Failure &) {
    }
    return 0;
}
