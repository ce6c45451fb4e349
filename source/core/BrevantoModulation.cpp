// Placeholder until the modulation lands: no voice is modulated.
#include "BrevantoAudioProcessor.h"

void BrevantoAudioProcessor::updateLfoModulation (brevanto::zentradrums::ZentraDrumEngine&,
                                                  brevanto::zentradrums::ZentraDrumAdapter&,
                                                  const BrevantoParameters::ModuleParameterIds&,
                                                  const BrevantoParameters::ModuleLfoParameterIds&,
                                                  std::array<brevanto::zentradrums::BrevantoVoiceLfo, 3>&,
                                                  std::array<brevanto::zentradrums::BrevantoVoiceEnvelope, 3>&,
                                                  bool&,
                                                  int) noexcept
{
}

void BrevantoAudioProcessor::resetLfoPhaseForVoice (const BrevantoParameters::ModuleLfoParameterIds&,
                                                    std::array<brevanto::zentradrums::BrevantoVoiceLfo, 3>&,
                                                    int) noexcept
{
}
