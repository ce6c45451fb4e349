#include "BrevantoAssets.h"

#include "BrevantoDiagnostics.h"

// The lookup of the generated resource table (JUCE's binary data) that the
// deliverable links in.
namespace BinaryData
{
    extern const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);
}

EmbeddedResource embeddedResource (const char* name)
{
    EmbeddedResource resource;
    if (name != nullptr)
        resource.data = BinaryData::getNamedResource (name, resource.size);
    if (resource.data == nullptr)
        resource.size = 0;
    return resource;
}

std::unique_ptr<juce::Drawable> loadSvgDrawable (const void* data, int size, const char* name)
{
    using brevanto::diagnostics::logStartupEvent;
    const juce::String assetName (name);

    if (data == nullptr)
    {
        logStartupEvent ("asset load failed name=" + assetName);
        return nullptr;
    }

    // One character per byte, ending at the size or at a zero byte.
    const juce::String text (static_cast<const char*> (data), (size_t) juce::jmax (size, 0));
    const auto document = juce::XmlDocument (text).getDocumentElement();
    if (document == nullptr)
    {
        logStartupEvent ("asset load failed name=" + assetName);
        return nullptr;
    }

    if (auto drawable = juce::Drawable::createFromSVG (*document))
    {
        logStartupEvent ("asset load ok name=" + assetName);
        return drawable;
    }

    logStartupEvent ("asset svg parse failed name=" + assetName);
    return nullptr;
}
