// TZipDirectory: reading a ZIP archive's directory with libzip.
#include "TZipDirectory.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
inline unsigned char FoldAz(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// The stored name, its "/" read as "\", equals want (UTF-8, with "/" already read as "\") with
// a-z folded onto A-Z.
bool SameName(const char* stored, size_t storedLength, const QByteArray& want)
{
    if (storedLength != static_cast<size_t>(want.size()))
        return false;
    for (size_t i = 0; i < storedLength; ++i) {
        unsigned char c = static_cast<unsigned char>(stored[i]);
        if (c == '/')
            c = '\\';
        if (FoldAz(c) != FoldAz(static_cast<unsigned char>(want[static_cast<qsizetype>(i)])))
            return false;
    }
    return true;
}

QString LibzipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}
} // namespace

TZipDirectory::~TZipDirectory()
{
    Close();
}

void TZipDirectory::Close()
{
    if (FArchive)
        zip_discard(FArchive);
    FArchive = nullptr;
    FBytes.clear();
    FEntries.clear();
    FReadError = false;
}

bool TZipDirectory::Open(const QString& path)
{
    Close();
    FError.clear();
    // Opened without blocking and checked on the descriptor: a FIFO or a device named like a ROM
    // set must not hang the audit.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return Finish(nullptr, errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Finish(nullptr, ZIP_ER_OPEN);
    }
    // libzip takes an empty file for an empty archive; even an empty ZIP has its end record.
    if (st.st_size == 0) {
        ::close(fd);
        return Finish(nullptr, ZIP_ER_NOZIP);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int errorCode = 0;
    zip* archive = zip_fdopen(fd, ZIP_RDONLY, &errorCode);
    if (!archive)
        ::close(fd); // still ours when libzip refused it
    return Finish(archive, errorCode);
}

bool TZipDirectory::OpenBytes(const QByteArray& bytes)
{
    Close();
    FError.clear();
    if (bytes.isEmpty())
        return Finish(nullptr, ZIP_ER_NOZIP);
    // A copy of our own: the caller's bytes may be a view of memory that goes away before Close.
    FBytes = QByteArray(bytes.constData(), bytes.size());
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(FBytes.constData(), static_cast<zip_uint64_t>(FBytes.size()), 0, &error);
    if (!source) {
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        return Finish(nullptr, code);
    }
    zip* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!archive)
        zip_source_free(source); // still ours when the open failed
    return Finish(archive, code);
}

bool TZipDirectory::Finish(zip* archive, int errorCode)
{
    if (!archive) {
        FBytes.clear();
        FError = LibzipErrorText(errorCode);
        return false;
    }
    FArchive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0) {
        FReadError = true;
        return true;
    }
    FEntries.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        constexpr zip_uint64_t wanted = ZIP_STAT_NAME | ZIP_STAT_CRC | ZIP_STAT_SIZE;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            (st.valid & wanted) != wanted || !st.name) {
            FReadError = true;
            FError = QString::fromUtf8(zip_strerror(archive));
            break;
        }
        FEntries.push_back({st.name, st.crc, st.size});
    }
    return true;
}

int TZipDirectory::FindZipEntryByCrc(std::uint32_t crc) const
{
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Crc == crc)
            return static_cast<int>(i);
    return FReadError ? ReadFailed : NotFound;
}

int TZipDirectory::FindZipEntryByName(const QString& name) const
{
    QByteArray want = name.toUtf8();
    want.replace('/', '\\');
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const char* stored = FEntries[i].Name;
        const size_t length = std::strlen(stored);
        if (SameName(stored, length, want))
            return static_cast<int>(i);
        // The part after the last separator: a file kept in a folder inside the archive.
        const char* base = stored + length;
        while (base > stored && base[-1] != '/' && base[-1] != '\\')
            --base;
        if (base != stored && SameName(base, length - static_cast<size_t>(base - stored), want))
            return static_cast<int>(i);
    }
    return FReadError ? ReadFailed : NotFound;
}

TZipEntryInfo TZipDirectory::GetZipEntryInfo(int index) const
{
    TZipEntryInfo info;
    if (index < 0 || index >= Count())
        return info;
    const TEntry& e = FEntries[static_cast<size_t>(index)];
    info.FileName = QString::fromUtf8(e.Name);
    info.CRC = e.Crc;
    info.UncompressedSize = e.Size;
    return info;
}
