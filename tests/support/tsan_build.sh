# Sourced by the ThreadSanitizer runs (tests/parsers/tsan_parse.sh, tests/model/tsan_tasks.sh):
# one configuration of their shared build folder, so the two runs share its objects, and the
# prefix that runs a test without address-space randomisation.
BUILD=${BUILD:-build-tsan}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIMDESK_SANITIZE=OFF -DWIMDESK_WERROR=ON \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
# Without address-space randomisation: ThreadSanitizer refuses the memory layout of newer kernels.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then norandom=(setarch "$(uname -m)" -R); fi
