// Fuzz target: the settings reader takes any bytes without crashing or hanging.
#include "SettingsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSettings settings;
    TSettingsReadOptions options;
    options.CodePage = (size & 1) ? TCodePage::Japanese : TCodePage::Western;
    options.FolderExists = [](const QString& path) { return path.size() % 2 == 0; };
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadSettingsText(bytes, settings, options);
    PreReadAllowMultiInstance(bytes, options.CodePage);
    SettingsText(settings);
    return 0;
}
