#pragma once

// Reading XML that comes from outside the plug-in (host state blocks and
// preset files). Everything here is bounded: oversized or deeply nested text
// and document type declarations are refused before the XML parser sees them,
// and numbers are read without locale and without overflow.

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

namespace brevanto
{

// Largest host state block or preset file that is read at all.
constexpr std::size_t kMaxExternalDocumentBytes = 1024 * 1024;

// Deepest element nesting that is handed to the XML parser. The documents this
// plug-in writes nest two levels deep.
constexpr int kMaxExternalXmlDepth = 32;

// True when UTF-8 text may be given to the XML parser: up to its first zero
// byte it is well-formed XML of a plain subset, with elements nested at most
// maxDepth deep. Allowed: white space, comments and processing instructions
// (the XML declaration) before the root element; elements with ASCII names,
// matching end tags and quoted attributes; character data, comments and
// CDATA sections inside; the five predefined entities and character
// references within the parser's digit limits. Refused: everything else, in
// particular document type declarations (entity expansion), processing
// instructions inside elements, malformed references and unclosed elements.
// Whatever follows the root element is not looked at (the parser stops there).
bool isXmlTextAcceptable (const char* utf8, std::size_t numBytes, int maxDepth = kMaxExternalXmlDepth) noexcept;

// Parses XML text from outside. Null when the text is refused by
// isXmlTextAcceptable or does not parse. Character data is removed from the
// result, which then holds only elements and their attributes.
std::unique_ptr<juce::XmlElement> parseExternalXml (const juce::String& text);

// juce::ValueTree::fromXml for XML from outside, with each element's
// properties made unique: XML may repeat an attribute (or give it once plain
// and once as "base64:"), which would leave two properties of one name that
// readers and writers resolve differently. The first occurrence, the one every
// lookup finds, is kept. Invalid when fromXml gives an invalid tree.
juce::ValueTree valueTreeFromExternalXml (const juce::XmlElement& xml);

// Decodes bytes as UTF-8. The bytes need not be valid UTF-8 nor end with a
// zero byte; decoding never reads beyond them and stops at a zero byte.
juce::String decodeUtf8 (const void* data, std::size_t numBytes);

// Decodes the bytes of a text file the way JUCE's XML file reader does: with a
// UTF-16 byte order mark as UTF-16, otherwise as UTF-8 after an optional UTF-8
// byte order mark. Files of two bytes or less decode as empty text.
juce::String decodeTextFileBytes (const juce::MemoryBlock& bytes);

// A property value as a number. Text is read like JUCE's number conversion
// (leading white space, sign, digits, decimal point, exponent, "nan", "inf";
// anything else reads as 0) but in the C locale and without overflow: an
// exponent out of range gives an infinity or 0.
double varToDouble (const juce::var& value) noexcept;

// varToDouble narrowed to float; values beyond the float range become the
// infinity of their sign.
float varToFloat (const juce::var& value) noexcept;

// A property value as an int. Text is read like JUCE's integer conversion
// (white space, optional minus, decimal digits, wrapping modulo 2^32) without
// signed overflow.
int varToInt (const juce::var& value) noexcept;

} // namespace brevanto
