#!/bin/sh
# Installs the dependencies, builds every plug-in of the tree, installs the
# bundles into ~/.vst3 and renders a short demo through each installed
# plug-in in the headless host.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVANTO_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" --target brevanto_plugins brevanto-host

mkdir -p "$HOME/.vst3"
for bundle in "$BUILD_DIR"/source/*_artefacts/Release/VST3/*.vst3; do
    name=$(basename "$bundle")
    rm -rf "$HOME/.vst3/$name"
    cp -R "$bundle" "$HOME/.vst3/$name"
    echo "installed $HOME/.vst3/$name"
done

mkdir -p out
for name in BrevantoX2 Brevanto; do
    "$BUILD_DIR/tools/brevanto-host" render "$HOME/.vst3/$name.vst3" --demo --seconds 8 --rate 48000 --block 512 \
        --out "out/$name-demo.wav"
done

# Each plug-in's window, opened by the headless host (on a virtual X server
# when there is no display); the plug-in photographs itself in both skins next
# to the installed bundle, and the two pictures are copied into out/ under the
# plug-in's name.
for name in BrevantoX2 Brevanto; do
    rm -rf "$HOME/.vst3/GuiScreenshots"
    BREVANTO_CAPTURE_SCREENSHOTS=1 "$BUILD_DIR/tools/brevanto-host" editor "$HOME/.vst3/$name.vst3" --seconds 3
    for skin in dark light; do
        cp "$HOME/.vst3/GuiScreenshots/brevanto_${skin}_skin_final.png" "out/${name}_${skin}_skin_final.png"
        echo "window screenshot out/${name}_${skin}_skin_final.png"
    done
done
