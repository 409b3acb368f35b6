#include "ui/voice/SpeechDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// libsndfile 1.2.0 leaks libvorbis's stream header when it gives up on a broken Ogg Vorbis
// stream; the leak is theirs, once per refused reply, and is not what this target looks for.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

// Whatever the server sends as speech either prepares into a finite mono clip within the length
// limit or gives none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto speech = velmorix::ui::SpeechDecoder::decode(bytes);
    if (!speech)
        return 0;
    if (speech->samples.empty())
        std::abort();
    const double longest =
        velmorix::ui::SpeechDecoder::maxSeconds / velmorix::ui::SpeechDecoder::speed + 1;
    if (speech->duration() > longest)
        std::abort();
    return 0;
}
