/*
 * Connects the step structs to their materials: source hands over the embedded material, and write
 * copies the struct's fields into the material's named parameters. The names are plain strings, so
 * renaming one here needs the same change in the material. Steps that need depth bind it from the
 * scene picture, apart from the colour left by the step before. add_step_kinds registers the
 * structs as material kinds.
 */
#include "client/post/chain/steps.h"

#include <materials/antialias.h>
#include <materials/bloom_step.h>
#include <materials/edges.h>
#include <materials/focus.h>
#include <materials/grade.h>
#include <materials/occlusion.h>
#include <materials/occlusion_apply.h>
#include <materials/sharpen.h>
#include <materials/tone_step.h>

namespace client::post::chain {

namespace {

// Shared by edges, grade, sharpen and antialias, the steps that come after tone in the plan.
void write_common(::render::MaterialWriter& w, const Size& size, const Coding& coding) {
    w.set_vec4("size", size);
    w.set_vec4("coding", coding);
}

}  // namespace

::render::MaterialSource BloomStep::source() const { return {embedded::bloom_step()}; }
// No coding is passed, since this step's output is encoded as sRGB whatever the destination; the
// step after it, tone in the plan, has to decode.
void BloomStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.set("scale", scale);
}

::render::MaterialSource FocusStep::source() const { return {embedded::focus()}; }
// The colour may already have been through occlusion and the veil, while the depth is still the
// scene's own.
void FocusStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.depth_texture("depth", scene);
    w.set_vec4("lens", lens);
    w.set_vec4("reach", reach);
    w.set_vec4("size", size);
}

::render::MaterialSource ToneStep::source() const { return {embedded::tone_step()}; }
// Passes coding but no size, so it sets the parameter itself instead of calling write_common.
void ToneStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.set_vec4("grading", grading);
    w.set_vec4("shape", shape);
    w.set_vec4("ranges", ranges);
    w.set_vec4("coding", coding);
}

::render::MaterialSource VisibilityStep::source() const { return {embedded::occlusion()}; }
// Reads depth alone and binds no colour, which is why makes_picture leaves this step out of the
// chain of pictures.
void VisibilityStep::write(::render::MaterialWriter& w) const {
    w.depth_texture("depth", scene);
    w.set_vec4("texel", texel);
    w.set_vec4("reach", reach);
}

::render::MaterialSource OcclusionStep::source() const { return {embedded::occlusion_apply()}; }
// White is the neutral default for the visibility: it is a factor on the picture, so 1 leaves the
// colour as it was, where black would darken it.
void OcclusionStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.texture("visibility", visibility, ::render::DefaultTexture::white);
    w.set("strength", strength);
}

::render::MaterialSource EdgesStep::source() const { return {embedded::edges()}; }
void EdgesStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.depth_texture("depth", scene);
    w.set_vec4("settings", settings);
    write_common(w, size, coding);
}

::render::MaterialSource GradeStep::source() const { return {embedded::grade()}; }
// These three vectors are the ones grade_pixel reads on the CPU, so the order of their slots has
// to stay the same in both places.
void GradeStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.texture("curves", curves, ::render::DefaultTexture::white);
    w.set_vec4("vignette", grade.vignette);
    w.set_vec4("options", grade.options);
    w.set_vec4("greens", grade.greens);
    write_common(w, size, coding);
}

::render::MaterialSource SharpenStep::source() const { return {embedded::sharpen()}; }
void SharpenStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.set("strength", strength);
    write_common(w, size, coding);
}

::render::MaterialSource AntialiasStep::source() const { return {embedded::antialias()}; }
void AntialiasStep::write(::render::MaterialWriter& w) const {
    w.texture("picture", picture, ::render::DefaultTexture::black);
    w.set("amount", amount);
    write_common(w, size, coding);
}

// A new step struct needs its line here too. The veil has none, as its own module draws it.
void add_step_kinds(engine::App& app) {
    app.add_plugin(::render::MaterialPlugin<BloomStep>{});
    app.add_plugin(::render::MaterialPlugin<FocusStep>{});
    app.add_plugin(::render::MaterialPlugin<ToneStep>{});
    app.add_plugin(::render::MaterialPlugin<VisibilityStep>{});
    app.add_plugin(::render::MaterialPlugin<OcclusionStep>{});
    app.add_plugin(::render::MaterialPlugin<EdgesStep>{});
    app.add_plugin(::render::MaterialPlugin<GradeStep>{});
    app.add_plugin(::render::MaterialPlugin<SharpenStep>{});
    app.add_plugin(::render::MaterialPlugin<AntialiasStep>{});
}

}  // namespace client::post::chain
