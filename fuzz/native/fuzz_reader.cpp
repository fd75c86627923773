// libFuzzer harness of the text readers, built once per reader with
// FUZZ_TARGET set (see the QV_FUZZ block of CMakeLists.txt). Every input
// must be read or refused with std::invalid_argument (ValueError in
// Python); anything else — a crash, a sanitizer report, another exception,
// a hang — is a finding. After a successful read the document is written
// back, which exercises the writer on everything the reader accepts.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "core/animation/clip.hpp"
#include "core/geometry/obj_text.hpp"
#include "core/replay/replay_record.hpp"
#include "core/scene/scene.hpp"
#include "core/scene/snapshot.hpp"

namespace {

void read(std::string_view text) {
    using namespace quorvindel;
#if FUZZ_TARGET == 1
    (void)scene::SceneDescription::from_json(text).to_json();
#elif FUZZ_TARGET == 2
    (void)scene::WorldSnapshot::from_json(text).to_json(true);
#elif FUZZ_TARGET == 3
    (void)replay::ReplayRecord::from_json(text).to_json();
#elif FUZZ_TARGET == 4
    (void)animation::read_clip_json(text);
#elif FUZZ_TARGET == 5
    (void)geometry::mesh_to_obj(geometry::obj_to_mesh(text));
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
