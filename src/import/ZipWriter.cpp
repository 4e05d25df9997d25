// ZipWriter: libzip writing into a memory source.
#include "ZipWriter.h"

#include <zip.h>

namespace {

QString ZipErrorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

} // namespace

bool MakeZipArchive(const std::vector<TZipMember>& members, QByteArray& archive, QString* error, int level)
{
    archive.clear();
    zip_error_t ze;
    zip_error_init(&ze);
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        zip_error_fini(&ze);
        return false;
    };
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!buffer)
        return fail(ZipErrorText(&ze));
    zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
    if (!za) {
        zip_source_free(buffer);
        return fail(ZipErrorText(&ze));
    }
    // The buffer outlives the archive: the written bytes are read from it after the close.
    zip_source_keep(buffer);
    for (const TZipMember& member : members) {
        zip_source_t* data =
            zip_source_buffer(za, member.Bytes.constData(), zip_uint64_t(member.Bytes.size()), 0);
        const QByteArray name = member.Name.toUtf8();
        const zip_int64_t index = data ? zip_file_add(za, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        // gzip data (VGZ) deflates no further: stored, it costs nothing. The rest is deflated at
        // the given level.
        const bool packed = member.Bytes.startsWith("\x1F\x8B");
        if (index >= 0 &&
            zip_set_file_compression(za, zip_uint64_t(index), packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     packed ? 0 : zip_uint32_t(level)) != 0) {
            zip_discard(za);
            zip_source_free(buffer);
            return fail(QStringLiteral("the compression cannot be set"));
        }
        if (index < 0) {
            const QString why = QString::fromLocal8Bit(zip_strerror(za));
            if (data)
                zip_source_free(data);
            zip_discard(za);
            zip_source_free(buffer);
            return fail(why);
        }
    }
    if (zip_close(za) != 0) {
        const QString why = QString::fromLocal8Bit(zip_strerror(za));
        zip_discard(za);
        zip_source_free(buffer);
        return fail(why);
    }
    zip_stat_t st;
    zip_stat_init(&st);
    bool ok = zip_source_open(buffer) == 0;
    if (ok && zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        archive.resize(qsizetype(st.size));
        ok = zip_source_read(buffer, archive.data(), st.size) == zip_int64_t(st.size);
    } else {
        ok = false;
    }
    const QString why = ok ? QString() : ZipErrorText(zip_source_error(buffer));
    zip_source_close(buffer);
    zip_source_free(buffer);
    if (!ok) {
        archive.clear();
        return fail(why.isEmpty() ? QStringLiteral("the archive could not be read back") : why);
    }
    zip_error_fini(&ze);
    return true;
}
