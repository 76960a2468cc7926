// Scene singletons: registration on creation, search on demand, and a fresh search after destruction.
#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "foundation/GenericUIPanel.h"
#include "foundation/MonoSingleton.h"

namespace {

// Follows a scene singleton through creation, lookup and destruction. Wallet counts its Initialize
// calls, so a test can tell whether an early Wallet::ins() and the wallet's own creation step
// together set it up only once. The fixture supplies a fresh context and scene for each test, and
// a tick is needed before a destroyed object is really gone. A last test switches a panel's target
// on and off.
struct Wallet : MonoSingleton<Wallet> {
    int initializeCalls = 0;
    void Initialize() override {
        ++initializeCalls;
        // The override hides the base version, so the call is passed on to keep the base's own
        // setup.
        MonoSingleton<Wallet>::Initialize();
    }
};

// Reads Wallet::ins() inside its own creation step, before the wallet's has run.
struct EarlyReader : Component {
    Wallet* seen = nullptr;
    void OnCreate() override { seen = Wallet::ins(); }
};

// The base takes the deriving class as its template argument, so even a panel with nothing to add
// needs a type of its own.
struct Panel : GenericUIPanel<Panel> {};

struct SingletonFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
};

TEST_F(SingletonFixture, InsBeforeTheCreationStepFindsAndInitialisesTheObjectOnce) {
    GameObject* t = scene.CreateTemplate("root");
    // The reader is placed ahead of the wallet so that its creation step runs first. In the other
    // order the wallet would already be registered and the search would go untested.
    scene.CreateTemplate("reader", &t->GetTransform())->AddComponent<EarlyReader>();
    scene.CreateTemplate("wallet", &t->GetTransform())->AddComponent<Wallet>();
    GameObject* root = scene.Instantiate(*t);
    Wallet* wallet = root->GetComponentInChildren<Wallet>();
    EXPECT_EQ(root->GetComponentInChildren<EarlyReader>()->seen, wallet);
    EXPECT_EQ(wallet->initializeCalls, 1) << "its own creation step finds itself registered and initialised";
    EXPECT_EQ(Wallet::ins(), wallet);
}

TEST_F(SingletonFixture, InsAfterTheObjectIsDestroyedSearchesAgain) {
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<Wallet>();
    scene.Destroy(a);
    EXPECT_NE(Wallet::ins(), nullptr) << "still there until the end of the frame";
    // The tick ends the frame and frees the object, so a pointer remembered from before must not
    // be returned; with no wallet left the new search finds null.
    ctx.Tick(0.1);
    EXPECT_EQ(Wallet::ins(), nullptr);
    Wallet* b = scene.CreateObject("b")->AddComponent<Wallet>();
    EXPECT_EQ(Wallet::ins(), b);
}

TEST_F(SingletonFixture, ASecondObjectOfTheTypeIsNeitherRegisteredNorDestroyed) {
    Wallet* first = scene.CreateObject("a")->AddComponent<Wallet>();
    Wallet* second = scene.CreateObject("b")->AddComponent<Wallet>();
    // Destruction waits for the end of the frame, so only after a tick does a live second wallet
    // prove that nobody destroyed it.
    ctx.Tick(0.1);
    EXPECT_EQ(Wallet::ins(), first);
    EXPECT_TRUE(Ref<Wallet>(second));
}

TEST_F(SingletonFixture, APanelShowsAndHidesItsTarget) {
    GameObject* o = scene.CreateObject("panel");
    GameObject* root = scene.CreateObject("root", &o->GetTransform());
    Panel* panel = o->AddComponent<Panel>();
    // The target is a child object, so the object that carries the panel component is not the one
    // being switched.
    panel->target = &root->GetTransform();
    panel->Hide();
    EXPECT_FALSE(root->ActiveSelf());
    panel->Show();
    EXPECT_TRUE(root->ActiveSelf());
}

}  // namespace
