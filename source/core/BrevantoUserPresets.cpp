/*
 * Saves and loads user preset files on POSIX file systems. Saving cleans the requested name and
 * picks the first free file name. It then builds the XML content for that name and writes it into
 * an unnamed or hidden temporary file, which is flushed and then hard-linked under the name. A
 * preset file therefore never appears half-written and never replaces another. Loading reads a
 * regular file of bounded size, decodes and checks its XML, and accepts the edition's root tag or
 * a foreign one. It then turns the file into a list of parameter writes without changing any
 * parameter.
 */
#include "BrevantoUserPresets.h"

#include "BrevantoHostState.h"
#include "BrevantoXmlInput.h"
#include "ParameterAccess.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace brevanto
{

namespace
{
    bool isKeptNameCharacter (juce::juce_wchar c) noexcept
    {
        // iswalnum follows the current C locale, so which non-ASCII letters survive depends on
        // that locale.
        return std::iswalnum (static_cast<wint_t> (c)) != 0 || c == ' ' || c == '-' || c == '_';
    }

    bool writeAll (int fd, const char* data, std::size_t numBytes) noexcept
    {
        while (numBytes > 0)
        {
            // A partial write advances the pointer and the rest is written on the next pass; EINTR
            // retries.
            const auto written = ::write (fd, data, numBytes);
            if (written < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            // Zero bytes written counts as failure, so the loop cannot spin forever.
            if (written == 0)
                return false;
            data += written;
            numBytes -= static_cast<std::size_t> (written);
        }
        return true;
    }

    void syncFolder (const juce::File& folder) noexcept
    {
        // The folder is fsynced so the new directory entry reaches the disk too; failures are
        // ignored.
        const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
        {
            ::fsync (fd); // best effort: some file systems refuse it for folders
            ::close (fd);
        }
    }

    // Bounds the " 2", " 3", ... search in writeNewPresetFile.
    constexpr int kMaxNameAttempts = 100000;
} // namespace

juce::String cleanUserPresetName (const juce::String& text)
{
    const auto trimmed = text.trim();
    juce::String cleaned;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // For example, "  my/preset.v2 " trims to "my/preset.v2" and becomes "my_preset_v2". Tabs
        // and other inner white space also become '_'.
        cleaned << (isKeptNameCharacter (c) ? c : static_cast<juce::juce_wchar> ('_'));
    }

    // The trimmed text starts and ends with characters that stay non-blank after cleaning, so only
    // a blank request gets here.
    if (cleaned.trim().isEmpty())
        return "User Preset";
    return cleaned;
}

juce::String userPresetNameFor (const juce::String& requestedName, const juce::StringArray& factoryNames, juce::Time now)
{
    const auto base = requestedName.trim().isNotEmpty() ? requestedName
                                                        : "User Preset " + now.formatted ("%Y-%m-%d %H-%M-%S");
    auto name = cleanUserPresetName (base);
    // The comparison ignores case: "kick" against a factory "Kick" becomes "kick User".
    if (factoryNames.contains (name, true))
        name << " User";
    return name;
}

namespace
{
    // A preset's bytes on their way into the folder: a file without a name
    // where the file system offers one (it disappears with its descriptor,
    // also when the process dies), else a hidden temporary file that is
    // removed again.
    class PendingFile
    {
    public:
        explicit PendingFile (const juce::File& folder)
        {
            const auto path = folder.getFullPathName().toStdString();
            // O_TMPFILE creates a file without a name in the folder. File systems that lack it
            // fail here, and the fallback below is used.
            fd = ::open (path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0)
                return;

            tempPath = path + "/.brevanto-preset-XXXXXX";
            // mkostemp fills in the XXXXXX inside tempPath's buffer and creates the file
            // exclusively with mode 0600, hence the fchmod. If fchmod fails, release closes and
            // unlinks the file, leaving the object closed.
            fd = ::mkostemp (tempPath.data(), O_CLOEXEC);
            if (fd < 0)
                tempPath.clear();
            else if (::fchmod (fd, 0644) != 0)
                release();
        }

        // Unlinking the temporary name leaves a linked preset name in place; a file without a name
        // vanishes with its descriptor.
        ~PendingFile() { release(); }

        PendingFile (const PendingFile&) = delete;
        PendingFile& operator= (const PendingFile&) = delete;

        bool isOpen() const noexcept { return fd >= 0; }

        bool setContent (const juce::MemoryBlock& bytes) const noexcept
        {
            // Truncating and rewinding let a later name attempt replace the bytes of an earlier
            // one. The fsync before linking keeps the final name from pointing at unflushed data.
            return ::ftruncate (fd, 0) == 0 && ::lseek (fd, 0, SEEK_SET) == 0
                   && writeAll (fd, static_cast<const char*> (bytes.getData()), bytes.getSize()) && ::fsync (fd) == 0;
        }

        // Gives the content a name; an existing entry of that name is never
        // replaced. 0 when linked, else the error number (EEXIST: taken).
        int linkAs (const juce::File& file) const
        {
            // A file without a name is reachable only through its /proc descriptor path, which
            // linkat must follow. A temporary file is linked by its own path.
            const auto from = tempPath.empty() ? "/proc/self/fd/" + std::to_string (fd) : tempPath;
            const int flags = tempPath.empty() ? AT_SYMLINK_FOLLOW : 0;
            return ::linkat (AT_FDCWD, from.c_str(), AT_FDCWD, file.getFullPathName().toRawUTF8(), flags) == 0 ? 0 : errno;
        }

    private:
        void release() noexcept
        {
            if (fd >= 0)
                ::close (fd);
            if (! tempPath.empty())
                ::unlink (tempPath.c_str());
            fd = -1;
            tempPath.clear();
        }

        int fd = -1;
        std::string tempPath;
    };
} // namespace

std::optional<juce::File> writeNewPresetFile (const juce::File& folder, const juce::String& name, const juce::String& extension,
                                              const std::function<std::optional<juce::MemoryBlock> (const juce::String&)>& contentFor)
{
    PendingFile pending (folder);
    if (! pending.isOpen())
        return std::nullopt;

    for (int n = 1; n <= kMaxNameAttempts; ++n)
    {
        // For example, with "Kick" and "Kick 2" present, the file becomes "Kick 3" plus the
        // extension.
        const auto storedName = n == 1 ? name : name + " " + juce::String (n);
        const auto candidate = folder.getChildFile (storedName + extension);
        // Existing names are skipped without building content. A name taken between this check and
        // the link gives EEXIST below, and the next number is tried.
        if (candidate.exists())
            continue;

        // Content is built again for each attempt because it holds the stored name.
        const auto content = contentFor (storedName);
        if (! content.has_value() || ! pending.setContent (*content))
            return std::nullopt;

        const int error = pending.linkAs (candidate);
        if (error == 0)
        {
            syncFolder (folder);
            return candidate;
        }
        // Any other link error ends the save, and the destructor discards the pending bytes.
        if (error != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool readRegularFileBounded (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;

    // Non-blocking open: a fifo or device under a preset name must not hang.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info {};
    // fstat on the opened descriptor checks the very file that is read, not whatever the path
    // names later. Only regular files within the limit pass.
    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
              && static_cast<unsigned long long> (info.st_size) <= maxBytes;

    std::vector<char> bytes;
    if (ok)
    {
        // Read to the end, but never more than the limit (the file may grow).
        char buffer[16384];
        for (;;)
        {
            const auto got = ::read (fd, buffer, sizeof (buffer));
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            if (got == 0)
                break;
            // A file that has grown past maxBytes since fstat fails rather than being cut short.
            if (bytes.size() + static_cast<std::size_t> (got) > maxBytes)
            {
                ok = false;
                break;
            }
            bytes.insert (bytes.end(), buffer, buffer + got);
        }
    }

    ::close (fd);
    // out changes only on success; an empty regular file returns true with no bytes.
    if (! ok)
        return false;

    out.replaceAll (bytes.data(), bytes.size());
    return true;
}

//==============================================================================
UserPresetFiles::UserPresetFiles (const juce::AudioProcessorValueTreeState& s, const EditionParameters& p)
    : state (s), parameters (p)
{
}

juce::File UserPresetFiles::directory() const
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("DelvanneDSP")
        .getChildFile (parameters.edition().presetFolder)
        .getChildFile ("Presets");
}

bool UserPresetFiles::save (const juce::String& requestedName, const juce::StringArray& factoryNames,
                            juce::String& outName, juce::String& outError) const
{
    const auto& edition = parameters.edition();
    try
    {
        const auto folder = directory();
        // createDirectory also succeeds when the folder already exists.
        if (! folder.createDirectory())
        {
            outError = kPresetErrorCreateFolder;
            return false;
        }

        const auto name = userPresetNameFor (requestedName, factoryNames, juce::Time::getCurrentTime());
        const auto saved = writeNewPresetFile (
            folder, name, edition.presetExtension, [this, &edition] (const juce::String& storedName) -> std::optional<juce::MemoryBlock> {
                juce::ValueTree preset (edition.presetRootTag);
                // The stored name is used, not the request, so the file's name property matches
                // its file name.
                preset.setProperty ("version", 1, nullptr);
                preset.setProperty ("name", storedName, nullptr);
                // storedOnce lists each identifier once. A parameter that cannot be read is stored
                // as 0.
                for (const auto* parameter : parameters.storedOnce())
                    preset.setProperty (parameter->id.c_str(),
                                        static_cast<double> (tryReadParameter (state, parameter->id.c_str()).value_or (0.0f)),
                                        nullptr);

                auto xml = preset.createXml();
                juce::MemoryOutputStream text;
                // The text is written with CRLF line endings, as UTF-8 without a byte order mark.
                if (xml == nullptr || ! text.writeText (xml->toString(), false, false, "\r\n"))
                    return std::nullopt;
                return text.getMemoryBlock();
            });

        if (! saved.has_value())
        {
            outError = kPresetErrorWrite;
            return false;
        }

        outName = saved->getFileNameWithoutExtension();
        return true;
    }
    catch (...)
    {
        outError = kPresetErrorWrite;
        return false;
    }
}

bool UserPresetFiles::read (const juce::File& file, std::vector<ParameterWrite>& writes, juce::String& outError) const
{
    const auto& edition = parameters.edition();
    try
    {
        juce::MemoryBlock bytes;
        if (! readRegularFileBounded (file, kMaxExternalDocumentBytes, bytes))
        {
            outError = kPresetErrorRead;
            return false;
        }

        auto xml = parseExternalXml (decodeTextFileBytes (bytes));
        if (xml == nullptr)
        {
            outError = kPresetErrorRead;
            return false;
        }

        const auto tree = valueTreeFromExternalXml (*xml);
        bool knownRoot = tree.isValid() && tree.hasType (edition.presetRootTag);
        // Sister editions' root tags are accepted too, and their parameters are read by identifier
        // like this edition's.
        for (const char* foreign : edition.foreignPresetRootTags)
            knownRoot = knownRoot || (tree.isValid() && tree.hasType (foreign));
        if (! knownRoot)
        {
            outError = kPresetErrorInvalid;
            return false;
        }

        // stored() repeats the globals once per module, so writes can hold the same identifier
        // several times.
        std::vector<const char*> ids;
        for (const auto* parameter : parameters.stored())
            ids.push_back (parameter->id.c_str());

        // found holds one entry per identifier in the order of ids, which keeps found[i] and
        // stored()[i] aligned.
        const auto found = readParametersFromState (tree, ids);
        // writes is cleared only after every check has passed, so a failed read leaves it as it
        // was.
        writes.clear();
        writes.reserve (ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            // Parameters missing from the file that keep their current value (valueWhenMissing
            // gives nothing) get no write.
            if (found[i].has_value())
                writes.push_back ({ ids[i], *found[i] });
            else if (const auto fallback = EditionParameters::valueWhenMissing (*parameters.stored()[i]))
                writes.push_back ({ ids[i], *fallback });
        }
        return true;
    }
    catch (...)
    {
        outError = kPresetErrorRead;
        return false;
    }
}

} // namespace brevanto
