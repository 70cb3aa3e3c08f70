// The RTF reader on arbitrary bytes: stored texts and pasted rich text come from outside.
#include "common/RTF.h"
#include "common/Textes.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString rtf = QString::fromLatin1(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString texte = TexteRTF(rtf);
    (void)TexteBrutRTF(rtf);
    // What was read writes back and reads again without fault.
    (void)TexteRTF(TexteEnRTF(texte));
    return 0;
}
