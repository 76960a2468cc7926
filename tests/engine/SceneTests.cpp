// Scene objects, hooks, deferred destruction, weak references and clones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"

namespace {

// Records every hook it receives into a shared journal, tagged with its label.
struct Recorder : Component {
    std::string label;
    // Hooks that run before a test sets this leave no entry.
    std::vector<std::string>* journal = nullptr;
    void Note(const char* hook) {
        if (journal) journal->push_back(label + "." + hook);
    }
    void OnCreate() override { Note("create"); }
    void OnEnabled() override { Note("enabled"); }
    void OnDisabled() override { Note("disabled"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnDestroyed() override { Note("destroyed"); }
};

// Holds single references, a list of references and an ordinary value, so a clone can be checked
// for each of these.
struct Holder : Component {
    Ref<GameObject> other;
    Ref<Recorder> recorder;
    std::vector<Ref<Transform>> list;
    int value = 0;
};

struct Fixture : ::testing::Test {
    std::vector<std::string> journal;  // outlives the context, whose teardown still runs hooks
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();

    // The label and journal are set only after AddComponent returns. On an active object the
    // create and enabled hooks have already run by then and are not recorded. On a template they
    // run later, in its clones, and are.
    Recorder* AddRecorder(GameObject* o, std::string label) {
        auto* r = o->AddComponent<Recorder>();
        r->label = std::move(label);
        r->journal = &journal;
        return r;
    }
};

using SceneHooks = Fixture;

TEST_F(SceneHooks, AddingToAnActiveObjectCreatesAndEnablesAtOnceThenStartsBeforeTheFirstFrame) {
    GameObject* o = scene.CreateObject("a");
    // The journal is set after AddComponent returns, so give it before by adding to a template first.
    auto* r = o->AddComponent<Recorder>();
    EXPECT_TRUE(r->IsCreated());
    r->label = "a";
    r->journal = &journal;
    // The first frame gives "first" and then "frame", the second one only "frame".
    ctx.Tick(0.1);
    ctx.Tick(0.1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.first", "a.frame", "a.frame"}));
}

TEST_F(SceneHooks, CloningATemplateRunsCreationHooksInsideTheCall) {
    GameObject* t = scene.CreateTemplate("t");
    AddRecorder(t, "t");
    EXPECT_TRUE(journal.empty()) << "templates never run hooks";
    GameObject* copy = scene.Instantiate(*t);
    // The entries carry the label "t" because the clone has taken over the label and journal of
    // the template's recorder, and had them before its hooks ran.
    EXPECT_EQ(journal, (std::vector<std::string>{"t.create", "t.enabled"}));
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_FALSE(t->ActiveInHierarchy());
}

TEST_F(SceneHooks, DeactivationDisablesTheSubtreeAndReactivationEnablesItWithoutANewCreation) {
    GameObject* parent = scene.CreateObject("p");
    GameObject* child = scene.CreateObject("c", &parent->GetTransform());
    AddRecorder(child, "c");
    journal.clear();
    // Only the parent's flag changes, yet the child's component must hear of it. Creation happens
    // once, so coming back brings "enabled" without another "create".
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.disabled", "c.enabled"}));
}

TEST_F(SceneHooks, AnInactiveObjectIsCreatedOnlyWhenItFirstBecomesActive) {
    GameObject* t = scene.CreateTemplate("t");
    // The copy takes over this flag, so it starts inactive and its creation hook waits for
    // SetActive below.
    t->SetActive(false);
    AddRecorder(t, "t");
    GameObject* copy = scene.Instantiate(*t);
    EXPECT_TRUE(journal.empty());
    copy->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"t.create", "t.enabled"}));
}

TEST_F(SceneHooks, DisabledComponentsGetNoFrameButTheirObjectStaysActive) {
    GameObject* o = scene.CreateObject("a");
    Recorder* r = AddRecorder(o, "a");
    // Uses up the first-frame hook, so the journal after the clear shows only what the switching
    // causes.
    ctx.Tick(0.1);
    journal.clear();
    r->SetEnabled(false);
    ctx.Tick(0.1);
    r->SetEnabled(true);
    ctx.Tick(0.1);
    // Three frames ran in all, and the one in the middle left no entry. Enabling again does not
    // repeat the first-frame hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.disabled", "a.enabled", "a.frame"}));
}

using SceneDestruction = Fixture;

TEST_F(SceneDestruction, DestroyIsDeferredToTheEndOfTheFrameAndRefsThenReadAsNone) {
    GameObject* o = scene.CreateObject("a");
    AddRecorder(o, "a");
    Ref<GameObject> ref(o);
    // The object stays usable for the rest of the frame, and the reference turns to none only when
    // the Tick below has removed it.
    scene.Destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    ctx.Tick(0.1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(journal.back(), "a.destroyed");
}

TEST_F(SceneDestruction, DestroyingAParentDestroysItsChildrenAndReferencesToThemReadAsNone) {
    GameObject* p = scene.CreateObject("p");
    GameObject* c = scene.CreateObject("c", &p->GetTransform());
    Recorder* r = AddRecorder(c, "c");
    Ref<Recorder> component(r);
    // Only the parent is named. The child goes with it, runs its destroyed hook, and a reference
    // to its component reads as none.
    scene.Destroy(p);
    ctx.Tick(0.1);
    EXPECT_FALSE(component);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    EXPECT_EQ(journal.back(), "c.destroyed");
}

TEST_F(SceneDestruction, DestroyAfterADelayWaitsForGameTime) {
    GameObject* o = scene.CreateObject("a");
    Ref<GameObject> ref(o);
    scene.Destroy(o, 1.0f);
    // Nine frames bring game time to about 0.9, short of the one second. The next step of 0.11
    // goes clearly past it, so float rounding cannot decide the result.
    for (int i = 0; i < 9; ++i) ctx.Tick(0.1);
    EXPECT_TRUE(ref);
    ctx.Tick(0.11);
    EXPECT_FALSE(ref);
}

TEST_F(SceneDestruction, ChildrenKeepTheirPlacesDuringTheFrameOfTheirDestruction) {
    GameObject* container = scene.CreateObject("Thrash");
    for (int i = 0; i < 3; ++i) scene.CreateObject("child" + std::to_string(i), &container->GetTransform());
    Transform& t = container->GetTransform();
    const int count = t.ChildCount();
    // Counting up by index works only because Destroy leaves the children in place. If it removed
    // them at once, index 1 would already be the third child and index 2 would not exist.
    for (int i = 0; i < count; ++i) scene.Destroy(&t.GetChild(i)->Owner());
    EXPECT_EQ(t.ChildCount(), 3);
    ctx.Tick(0.1);
    EXPECT_EQ(t.ChildCount(), 0);
}

using SceneClones = Fixture;

TEST_F(SceneClones, ReferencesInsideTheCopiedTreePointAtTheCopiesAndOutsideOnesStay) {
    GameObject* outside = scene.CreateObject("outside");
    GameObject* t = scene.CreateTemplate("t");
    GameObject* inner = scene.CreateTemplate("inner", &t->GetTransform());
    Recorder* rec = inner->AddComponent<Recorder>();
    Holder* h = t->AddComponent<Holder>();
    h->other = outside;
    h->recorder = rec;
    // One target lies inside the tree to be copied and one outside, so the same list must have one
    // entry redirected and the other kept.
    h->list = {&inner->GetTransform(), &outside->GetTransform()};
    h->value = 7;

    GameObject* copy = scene.Instantiate(*t);
    Holder* hc = copy->GetComponent<Holder>();
    // The copied child is found by its place, which does not depend on the references being
    // tested.
    GameObject* innerCopy = &copy->GetTransform().GetChild(0)->Owner();
    EXPECT_EQ(hc->value, 7);
    EXPECT_EQ(hc->other.get(), outside);
    // Pointing at the template's recorder here would tie every clone to the template.
    EXPECT_EQ(hc->recorder.get(), innerCopy->GetComponent<Recorder>());
    ASSERT_EQ(hc->list.size(), 2u);
    EXPECT_EQ(hc->list[0].get(), &innerCopy->GetTransform());
    EXPECT_EQ(hc->list[1].get(), &outside->GetTransform());
    EXPECT_EQ(h->recorder.get(), rec) << "the template is untouched";
}

TEST_F(SceneClones, ACloneAtTheOriginUnderAParentKeepsChildOrderAndCount) {
    GameObject* parent = scene.CreateObject("parent");
    // Away from the origin, so world and local positions differ: the clone stands at world zero
    // only if its local x is -5.
    parent->GetTransform().SetPosition({5, 0, 0});
    GameObject* t = scene.CreateTemplate("t");
    for (const char* n : {"a", "b", "c"}) scene.CreateTemplate(n, &t->GetTransform());
    GameObject* copy = scene.Instantiate(*t, Vec3{}, Quat::identity(), &parent->GetTransform());
    EXPECT_EQ(copy->GetTransform().Position(), Vec3{});
    EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
    ASSERT_EQ(copy->GetTransform().ChildCount(), 3);
    // Place 2 still holds "c", so the children were copied in the order they were created.
    EXPECT_EQ(copy->GetTransform().GetChild(2)->Owner().name, "c");
}

TEST_F(SceneClones, FindFirstActiveSkipsInactiveObjectsAndTemplates) {
    GameObject* t = scene.CreateTemplate("t");
    t->AddComponent<Holder>()->value = 1;
    GameObject* off = scene.CreateObject("off");
    off->AddComponent<Holder>()->value = 2;
    off->SetActive(false);
    // One candidate is a template and the other is switched off, so neither counts, although both
    // carry the component.
    EXPECT_EQ(scene.FindFirstActive<Holder>(), nullptr);
    GameObject* on = scene.CreateObject("on");
    on->AddComponent<Holder>()->value = 3;
    ASSERT_NE(scene.FindFirstActive<Holder>(), nullptr);
    // The values tell the three holders apart: 3 is the one on the active object.
    EXPECT_EQ(scene.FindFirstActive<Holder>()->value, 3);
}

TEST(SceneContexts, TwoContextsInOneThreadKeepTheirObjectsApart) {
    Context a{ContextOptions::Quiet()}, b{ContextOptions::Quiet()};
    {
        // Makes a the current context while the object is created. The counts below are read from
        // each scene directly and need no scope.
        ContextScope s(a);
        a.scene().CreateObject("x");
    }
    EXPECT_EQ(a.scene().ObjectCount(), 1u);
    EXPECT_EQ(b.scene().ObjectCount(), 0u);
}

}  // namespace
