/*
 * Turns untrusted preset and host-state bytes into trees and numbers. The steps are text decoding
 * with byte order marks, a strict check of an XML subset before JUCE parses anything, pruning of
 * text nodes and duplicate attributes, and number conversions that neither overflow nor throw. The
 * checker walks the text once with an index and an explicit stack of open element names, so its
 * depth and time stay bounded by the input. Only text it accepts reaches juce::parseXML.
 * parseNumber rebuilds a number as a short canonical text read by strtod_l in the C locale, so the
 * host's locale never changes what a decimal point means.
 */
#include "BrevantoXmlInput.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <set>
#include <string>
#include <vector>

namespace brevanto
{

namespace
{
    locale_t cLocale() noexcept
    {
        // The locale is created once on first use and kept for the process. It is null when
        // newlocale fails, which parseNumber treats as zero.
        static const locale_t locale = newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (nullptr));
        return locale;
    }

    bool isSpace (juce::juce_wchar c) noexcept { return juce::CharacterFunctions::isWhitespace (c); }

    // Reads a number from text with the grammar of JUCE's conversion. The
    // significant digits (at most 40) and a decimal exponent are rebuilt into
    // a short canonical text for strtod in the C locale, so no input length
    // or exponent size can overflow anything.
    double parseNumber (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();
        while (! p.isEmpty() && isSpace (*p))
            ++p;

        bool negative = false;
        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            ++p;
        }

        const auto first = *p;
        // "nan" and "inf" in any letter case give NaN and ±infinity; any other word starting with
        // those letters gives 0.
        if (first == 'n' || first == 'N' || first == 'i' || first == 'I')
        {
            const bool isNan = (first == 'n' || first == 'N') && (p[1] == 'a' || p[1] == 'A') && (p[2] == 'n' || p[2] == 'N');
            const bool isInf = (first == 'i' || first == 'I') && (p[1] == 'n' || p[1] == 'N') && (p[2] == 'f' || p[2] == 'F');
            if (isNan)
                return std::numeric_limits<double>::quiet_NaN();
            if (isInf)
                return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            return 0.0;
        }

        constexpr std::size_t maxDigits = 40;
        // Limits the final decimal exponent. While counting, scale and exponent are capped at four
        // times this, so their sum cannot overflow.
        constexpr long long exponentLimit = 999999;
        std::string digits;
        long long scale = 0;
        bool anyDigit = false;
        bool seenPoint = false;

        for (;; ++p)
        {
            const auto c = *p;
            if (c >= '0' && c <= '9')
            {
                anyDigit = true;
                // Leading zeros add no digit, but after the point each one still lowers the scale:
                // "0.005" gives digits "5" and scale -3.
                if (digits.empty() && c == '0')
                {
                    if (seenPoint && scale > -exponentLimit * 4)
                        --scale;
                    continue;
                }
                // The first 40 significant digits are kept. Later ones before the point only raise
                // the scale, and later ones after it are dropped. For example, 45 digits with no
                // point keep 40 with scale 5.
                if (digits.size() < maxDigits)
                {
                    digits += static_cast<char> (c);
                    if (seenPoint)
                        --scale;
                }
                else if (! seenPoint && scale < exponentLimit * 4)
                {
                    ++scale;
                }
            }
            else if (c == '.' && ! seenPoint)
            {
                seenPoint = true;
            }
            else
            {
                break;
            }
        }

        // No digits, or only zeros, gives a signed zero: "-0.0" is -0.0 and "." is 0.
        if (! anyDigit || digits.empty())
            return negative ? -0.0 : 0.0;

        long long exponent = 0;
        if (*p == 'e' || *p == 'E')
        {
            auto q = p + 1;
            bool exponentNegative = false;
            if (*q == '-' || *q == '+')
            {
                exponentNegative = *q == '-';
                ++q;
            }
            // Exponent digits beyond the cap are consumed but ignored.
            for (; *q >= '0' && *q <= '9'; ++q)
                if (exponent < exponentLimit * 4)
                    exponent = exponent * 10 + static_cast<long long> (*q - '0');
            if (exponentNegative)
                exponent = -exponent;
        }

        // Trace: "-0.00125e3" gives digits "125", scale -5 and exponent 3, so the canonical text
        // is "-125e-2", which is -1.25. A sum beyond ±999999 is limited, and strtod turns it into
        // 0 or infinity.
        const auto total = juce::jlimit (-exponentLimit, exponentLimit, scale + exponent);
        const auto canonical = (negative ? "-" : "") + digits + "e" + std::to_string (total);

        const auto locale = cLocale();
        if (locale == static_cast<locale_t> (nullptr))
            return 0.0;
        return strtod_l (canonical.c_str(), nullptr, locale);
    }
} // namespace

namespace
{
    // A strict, non-recursive check of a simple XML subset: the documents
    // this plug-in and its hosts write pass, and JUCE's parser handles every
    // text that passes without touching its error paths (which carry on
    // parsing and can recurse without bound, loop forever or read past the
    // end of the text).
    class XmlSubsetChecker
    {
    public:
        XmlSubsetChecker (const char* text, std::size_t size, int maxDepthToAllow) noexcept
            : s (text), n (size), maxDepth (maxDepthToAllow)
        {
            // Text ends at the first zero byte, as for the parser.
            const auto* zero = static_cast<const char*> (std::memchr (s, 0, n));
            if (zero != nullptr)
                n = static_cast<std::size_t> (zero - s);
        }

        bool check() noexcept
        {
            // The prolog must end exactly at the root's '<', so parsing starts at a start tag.
            if (! prolog())
                return false;

            // The root element and everything in it; what follows the root
            // is never read by the parser.
            std::vector<std::pair<std::size_t, std::size_t>> open; // names of the open elements
            // A self-closing root such as "<a/>" leaves nothing open and is accepted at once.
            if (! startTag (open))
                return false;

            // Each pass consumes at least one byte or fails, so the loop ends.
            while (! open.empty())
            {
                if (at ("</"))
                {
                    i += 2;
                    const auto name = nameAt();
                    // An end tag must name the innermost open element, so "<a><b></a>" fails.
                    if (name.second == 0 || ! sameName (name, open.back()))
                        return false;
                    i += name.second;
                    skipSpace();
                    if (! at (">"))
                        return false;
                    ++i;
                    open.pop_back();
                }
                else if (at ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (at ("<![CDATA["))
                {
                    if (! skipPast ("]]>"))
                        return false;
                }
                else if (at ("<"))
                {
                    if (! startTag (open))
                        return false;
                }
                else if (at ("&"))
                {
                    if (! reference())
                        return false;
                }
                else if (i < n)
                {
                    // Ordinary character data, including '>', is passed over one byte at a time.
                    ++i;
                }
                else
                {
                    return false; // the text ends inside an element
                }
            }
            return true;
        }

    private:
        bool at (const char* literal) const noexcept
        {
            const auto len = std::strlen (literal);
            // i never exceeds n, so n - i cannot wrap.
            return len <= n - i && std::memcmp (s + i, literal, len) == 0;
        }

        static bool isSpaceChar (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        static bool isNameChar (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '_' || c == ':' || c == '-' || c == '.';
        }

        static bool isNameStart (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        }

        void skipSpace() noexcept
        {
            while (i < n && isSpaceChar (s[i]))
                ++i;
        }

        // Start and length of the name at the current position (length 0: none).
        std::pair<std::size_t, std::size_t> nameAt() const noexcept
        {
            if (i >= n || ! isNameStart (s[i]))
                return { i, 0 };
            auto j = i;
            // Names are ASCII only; any other byte ends the name.
            while (j < n && isNameChar (s[j]))
                ++j;
            return { i, j - i };
        }

        bool sameName (std::pair<std::size_t, std::size_t> a, std::pair<std::size_t, std::size_t> b) const noexcept
        {
            return a.second == b.second && std::memcmp (s + a.first, s + b.first, a.second) == 0;
        }

        bool skipPast (const char* terminator) noexcept
        {
            const auto len = std::strlen (terminator);
            // The search starts one byte after the opener's first byte and fails when the
            // terminator never appears.
            for (auto j = i + 1; j < n && len <= n - j; ++j)
            {
                if (std::memcmp (s + j, terminator, len) == 0)
                {
                    i = j + len;
                    return true;
                }
            }
            return false;
        }

        // Before the root: white space, comments and processing
        // instructions (the XML declaration).
        bool prolog() noexcept
        {
            for (;;)
            {
                skipSpace();
                if (at ("<!--"))
                {
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (at ("<?"))
                {
                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    // The root must be '<' followed by a name start, so a DOCTYPE, a byte order
                    // mark or stray text before the root fails.
                    return at ("<") && i + 1 < n && isNameStart (s[i + 1]);
                }
            }
        }

        // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" (in any letter case, as
        // the parser reads them) or a character reference of at most 8 hex
        // or 12 decimal digits (the parser's own limits; any value, as its
        // writer puts every non-ASCII character of a text into one); nothing
        // else.
        bool reference() noexcept
        {
            ++i; // '&'
            if (at ("#x") || at ("#X"))
            {
                i += 2;
                int digits = 0;
                // The loop reads at most one digit past the limit, so a longer run is caught by
                // the count check below.
                while (i < n && digits <= 8 && ((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f') || (s[i] >= 'A' && s[i] <= 'F')))
                {
                    ++i;
                    ++digits;
                }
                return digits >= 1 && digits <= 8 && endsReference();
            }
            if (at ("#"))
            {
                ++i;
                int digits = 0;
                while (i < n && digits <= 12 && s[i] >= '0' && s[i] <= '9')
                {
                    ++i;
                    ++digits;
                }
                return digits >= 1 && digits <= 12 && endsReference();
            }
            // Named references are compared after lowering ASCII letters, so "&AMP;" passes.
            for (const char* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                const auto len = std::strlen (name);
                bool same = len <= n - i;
                for (std::size_t k = 0; same && k < len; ++k)
                {
                    const char c = s[i + k];
                    same = (c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c) == name[k];
                }
                if (same)
                {
                    i += len;
                    return true;
                }
            }
            return false;
        }

        bool endsReference() noexcept
        {
            if (! at (";"))
                return false;
            ++i;
            return true;
        }

        bool startTag (std::vector<std::pair<std::size_t, std::size_t>>& open) noexcept
        {
            ++i; // '<'
            const auto name = nameAt();
            if (name.second == 0)
                return false;
            i += name.second;

            for (;;)
            {
                // before marks where this pass began. An attribute that directly follows the
                // previous value without white space, as in <a x="1"y="2">, is refused below.
                const auto before = i;
                skipSpace();
                if (at ("/>"))
                {
                    i += 2;
                    return true;
                }
                if (at (">"))
                {
                    ++i;
                    // Depth counts open elements: a tag that would make more than maxDepth open
                    // fails, while self-closing tags never count.
                    if ((int) open.size() >= maxDepth)
                        return false;
                    open.push_back (name);
                    return true;
                }

                // An attribute: name = "value" or 'value', after white space.
                if (i == before && i > name.first + name.second)
                    return false;
                const auto attribute = nameAt();
                if (attribute.second == 0)
                    return false;
                i += attribute.second;
                skipSpace();
                if (! at ("="))
                    return false;
                ++i;
                skipSpace();
                // Attribute values must be quoted with ' or ".
                if (i >= n || (s[i] != '"' && s[i] != '\''))
                    return false;
                const char quote = s[i++];
                for (;;)
                {
                    // A raw '<' or the end of the text inside a value fails, and '&' must start a
                    // valid reference.
                    if (i >= n || s[i] == '<')
                        return false;
                    if (s[i] == quote)
                    {
                        ++i;
                        break;
                    }
                    if (s[i] == '&')
                    {
                        if (! reference())
                            return false;
                    }
                    else
                    {
                        ++i;
                    }
                }
            }
        }

        const char* s;
        std::size_t n;
        // The read position; it stays within 0..n.
        std::size_t i = 0;
        int maxDepth;
    };
} // namespace

bool isXmlTextAcceptable (const char* utf8, std::size_t numBytes, int maxDepth) noexcept
{
    // Null or empty text is refused before the checker runs.
    if (utf8 == nullptr || numBytes == 0)
        return false;
    try
    {
        return XmlSubsetChecker (utf8, numBytes, maxDepth).check();
    }
    catch (...)
    {
        return false;
    }
}

std::unique_ptr<juce::XmlElement> parseExternalXml (const juce::String& text)
{
    if (text.isEmpty())
        return nullptr;

    const auto* utf8 = text.toRawUTF8();
    const auto numBytes = text.getNumBytesAsUTF8();
    // UTF-8 text longer than twice the external byte limit is refused without being checked.
    if (numBytes > kMaxExternalDocumentBytes * 2 || ! isXmlTextAcceptable (utf8, numBytes))
        return nullptr;

    auto xml = juce::parseXML (text);
    if (xml == nullptr)
        return nullptr;

    // Keep elements and attributes only.
    std::vector<juce::XmlElement*> pending { xml.get() };
    while (! pending.empty())
    {
        auto* e = pending.back();
        pending.pop_back();
        // Text elements are dropped so only elements and attributes remain; the explicit stack
        // avoids recursion.
        e->deleteAllTextElements();
        for (auto* child : e->getChildIterator())
            pending.push_back (child);
    }

    return xml;
}

juce::ValueTree valueTreeFromExternalXml (const juce::XmlElement& xml)
{
    auto tree = juce::ValueTree::fromXml (xml);
    if (! tree.isValid())
        return tree;

    std::vector<juce::ValueTree> pending { tree };
    while (! pending.empty())
    {
        auto node = pending.back();
        pending.pop_back();

        const int numProperties = node.getNumProperties();
        std::vector<std::pair<juce::Identifier, juce::var>> unique;
        unique.reserve ((std::size_t) numProperties);
        // Pooled identifiers share one address per name, so equal names compare equal here.
        std::set<const void*> seen; // identifiers are pooled: one address per name
        for (int i = 0; i < numProperties; ++i)
        {
            const auto name = node.getPropertyName (i);
            // The first occurrence of a name is kept, with the value getProperty returns for that
            // name.
            if (seen.insert (name.getCharPointer().getAddress()).second)
                unique.emplace_back (name, node.getProperty (name));
        }

        // Properties are rebuilt only when duplicates were found, and they keep the order of their
        // first occurrence.
        if ((int) unique.size() != numProperties)
        {
            node.removeAllProperties (nullptr);
            for (const auto& [name, value] : unique)
                node.setProperty (name, value, nullptr);
        }

        // Children are walked with an explicit stack rather than by recursion.
        for (int i = 0; i < node.getNumChildren(); ++i)
            pending.push_back (node.getChild (i));
    }

    return tree;
}

juce::String decodeUtf8 (const void* data, std::size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    // A copy with zero padding: a truncated multi-byte sequence at the end
    // then meets a zero byte instead of memory beyond the input.
    std::vector<char> padded (numBytes + 4, 0);
    std::memcpy (padded.data(), data, numBytes);
    return juce::String (juce::CharPointer_UTF8 (padded.data()), juce::CharPointer_UTF8 (padded.data() + numBytes));
}

juce::String decodeTextFileBytes (const juce::MemoryBlock& bytes)
{
    const auto size = bytes.getSize();
    // One or two bytes decode to an empty string.
    if (size <= 2)
        return {};

    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    if (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data))
    {
        // Aligned copy for the UTF-16 reader.
        juce::MemoryBlock aligned (bytes);
        // createStringFromData reads the byte order mark itself; the size is limited to the range
        // of int.
        return juce::String::createStringFromData (aligned.getData(), static_cast<int> (std::min<std::size_t> (size, 0x7fffffff)));
    }

    std::size_t offset = 0;
    // A UTF-8 byte order mark is skipped; all other text is read as UTF-8.
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
        offset = 3;
    return decodeUtf8 (data + offset, size - offset);
}

double varToDouble (const juce::var& value) noexcept
{
    try
    {
        // Strings go through parseNumber, so "1,5" reads as 1 whatever the host's locale.
        if (value.isString())
            return parseNumber (value.toString());
        // Any other var type, such as an object, an array or void, gives 0.
        if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
            return static_cast<double> (value);
    }
    catch (...)
    {
    }
    return 0.0;
}

float varToFloat (const juce::var& value) noexcept
{
    const double d = varToDouble (value);
    // NaN is kept, and values beyond float's range become ±infinity rather than an out-of-range
    // conversion.
    if (std::isnan (d))
        return std::numeric_limits<float>::quiet_NaN();
    if (d > static_cast<double> (std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (d < -static_cast<double> (std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float> (d);
}

int varToInt (const juce::var& value) noexcept
{
    try
    {
        if (value.isInt() || value.isBool())
            return static_cast<int> (value);

        if (value.isInt64() || value.isDouble())
        {
            const double d = value.isInt64() ? static_cast<double> (static_cast<juce::int64> (value)) : static_cast<double> (value);
            if (! std::isfinite (d))
                return 0;
            // Finite values beyond int's range saturate, so 3e9 gives the int maximum.
            if (d >= 2147483647.0)
                return std::numeric_limits<int>::max();
            if (d <= -2147483648.0)
                return std::numeric_limits<int>::min();
            // Truncates toward zero: -2.7 gives -2.
            return static_cast<int> (d);
        }

        if (value.isString())
        {
            const auto text = value.toString();
            auto p = text.getCharPointer();
            while (! p.isEmpty() && isSpace (*p))
                ++p;
            // Only '-' is read as a sign, so "+5" gives 0; text after the digits is ignored.
            const bool negative = *p == '-';
            if (negative)
                ++p;
            // Digits accumulate modulo 2^32 and the sign negates the result, so "-1" and
            // "4294967295" both give -1.
            std::uint32_t v = 0;
            for (; *p >= '0' && *p <= '9'; ++p)
                v = v * 10u + static_cast<std::uint32_t> (*p - '0');
            if (negative)
                v = 0u - v;
            // Two's complement reading of the wrapped value.
            return v <= 0x7fffffffu ? static_cast<int> (v) : -static_cast<int> (~v) - 1;
        }
    }
    catch (...)
    {
    }
    // Anything else, or an exception, gives 0.
    return 0;
}

} // namespace brevanto
