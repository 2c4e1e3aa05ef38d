/*
 * Turns raw key, button, pointer and scroll events into input state that changes once a frame, and
 * answers the game's queries from it. The Push functions only queue; RunFrame clears the old
 * edges, lets the scripts add events, then applies first the events held over and then the new
 * ones. Apply lets a key, button or pointer go up or down at most once a frame and refuses a
 * second change, which then waits for the next frame. The static Input functions forward to the
 * current InputSubsystem and give false, zero or empty values when there is none.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/RunReport.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/ScriptedInput.h"

namespace engine {

namespace {
// Returned by reference when there is no subsystem, so they have to be objects that outlive the
// call.
const PointerState kNoPointer{};
const std::vector<PointerState> kNoPointers;

// Indexed by the value of KeyCode, so the names must stand in the order of the enum.
const char* const kKeyNames[] = {"None",       "A",          "B",           "C",
                                 "D",          "E",          "F",           "G",
                                 "H",          "I",          "J",           "K",
                                 "L",          "M",          "N",           "O",
                                 "P",          "Q",          "R",           "S",
                                 "T",          "U",          "V",           "W",
                                 "X",          "Y",          "Z",           "Alpha0",
                                 "Alpha1",     "Alpha2",     "Alpha3",      "Alpha4",
                                 "Alpha5",     "Alpha6",     "Alpha7",      "Alpha8",
                                 "Alpha9",     "Space",      "Return",      "Escape",
                                 "Backspace",  "Tab",        "Delete",      "Insert",
                                 "Home",       "End",        "PageUp",      "PageDown",
                                 "LeftArrow",  "RightArrow", "UpArrow",     "DownArrow",
                                 "LeftShift",  "RightShift", "LeftControl", "RightControl",
                                 "LeftAlt",    "RightAlt",   "F1",          "F2",
                                 "F3",         "F4",         "F5",          "F6",
                                 "F7",         "F8",         "F9",          "F10",
                                 "F11",        "F12",        "Minus",       "Equals",
                                 "Comma",      "Period",     "Slash",       "Backslash",
                                 "Semicolon",  "Quote",      "LeftBracket", "RightBracket",
                                 "BackQuote",  "Keypad0",    "Keypad1",     "Keypad2",
                                 "Keypad3",    "Keypad4",    "Keypad5",     "Keypad6",
                                 "Keypad7",    "Keypad8",    "Keypad9",     "KeypadEnter",
                                 "KeypadPlus", "KeypadMinus"};
// Catches a missing or extra name, but not two names that changed places.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(kKeyCodeCount));
}  // namespace

const char* KeyCodeName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(kKeyCodeCount) ? kKeyNames[i] : "None";
}

// ---- facade ----

bool Input::GetKey(KeyCode key) {
    auto* s = InputSubsystem::Current();
    return s && s->Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    auto* s = InputSubsystem::Current();
    return s && s->KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* s = InputSubsystem::Current();
    return s && s->KeyUp(key);
}
bool Input::GetKeyFromGamepad(KeyCode key) {
    auto* s = InputSubsystem::Current();
    return s && s->KeyHeldBy(key, InputSource::Gamepad);
}
bool Input::GetKeyFromKeyboard(KeyCode key) {
    auto* s = InputSubsystem::Current();
    return s && s->KeyHeldByOthers(key, InputSource::Gamepad);
}
bool Input::AnyKey() {
    auto* s = InputSubsystem::Current();
    return s && s->AnyKey();
}
bool Input::AnyKeyDown() {
    auto* s = InputSubsystem::Current();
    return s && s->AnyKeyDown();
}
bool Input::GetMouseButton(int b) {
    auto* s = InputSubsystem::Current();
    return s && s->MouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
    auto* s = InputSubsystem::Current();
    return s && s->MouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    auto* s = InputSubsystem::Current();
    return s && s->MouseButtonUp(b);
}
// The place of the primary pointer: while a finger is down this is the finger's position, not the
// mouse's.
Vec2 Input::MousePosition() {
    auto* s = InputSubsystem::Current();
    return s ? s->Primary().position : Vec2{};
}
Vec2 Input::MouseScrollDelta() {
    auto* s = InputSubsystem::Current();
    return s ? s->Scroll() : Vec2{};
}
const PointerState& Input::PrimaryPointer() {
    auto* s = InputSubsystem::Current();
    return s ? s->Primary() : kNoPointer;
}
const std::vector<PointerState>& Input::Pointers() {
    auto* s = InputSubsystem::Current();
    return s ? s->Pointers() : kNoPointers;
}
int Input::TouchCount() {
    auto* s = InputSubsystem::Current();
    return s ? s->TouchCount() : 0;
}
Touch Input::GetTouch(int index) {
    auto* s = InputSubsystem::Current();
    return s ? s->GetTouch(index) : Touch{};
}
bool Input::TouchSupported() {
    auto* s = InputSubsystem::Current();
    return s && s->TouchSeen();
}
int Input::GamepadCount() {
    auto* s = InputSubsystem::Current();
    return s ? s->GamepadCount() : 0;
}

// ---- subsystem ----

InputSubsystem::InputSubsystem() {
    // The subsystem built last becomes the one the Input functions talk to.
    current_ = this;
    // Room for a busy frame's events and every finger at once: the first tap of a race (often
    // minutes in) grows no list.
    pointers_.reserve(16);
    edgedPointers_.reserve(16);
    for (auto* events : {&queue_, &waiting_, &pending_}) events->reserve(128);
    // The callback captures nothing and looks up the current subsystem when the report is filled,
    // so it holds no pointer that could go stale.
    RunReport::AddSection("input", [] {
        nlohmann::json j = nlohmann::json::object();
        if (auto* s = InputSubsystem::Current()) {
            j["framesLatched"] = s->FramesLatched();
            j["eventsApplied"] = s->EventsApplied();
            j["gamepads"] = s->GamepadCount();
        }
        return j;
    });
}

InputSubsystem::~InputSubsystem() {
    // If a newer subsystem has taken over, both current_ and the "input" section are its own and
    // must stay.
    if (current_ == this) {
        current_ = nullptr;
        RunReport::RemoveSection("input");
    }
}

void InputSubsystem::Shutdown() {
    scripts_.clear();
}

// Changes no visible state: the event counts from the next RunFrame, in the order pushed.
void InputSubsystem::Push(const InputEvent& e) {
    queue_.push_back(e);
}

void InputSubsystem::PushKey(KeyCode key, bool down, InputSource source) {
    // Keeps values that have no place in the key table out of the queue.
    if (key == KeyCode::None || static_cast<int>(key) >= kKeyCodeCount) return;
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.key = key;
    e.down = down;
    e.source = source;
    Push(e);
}

void InputSubsystem::PushPointerDown(int id, Vec2 pos) {
    Push(InputEvent::Pointer(InputEvent::Type::PointerDown, id, pos));
}
void InputSubsystem::PushPointerMove(int id, Vec2 pos) {
    Push(InputEvent::Pointer(InputEvent::Type::PointerMove, id, pos));
}
void InputSubsystem::PushPointerUp(int id, Vec2 pos) {
    Push(InputEvent::Pointer(InputEvent::Type::PointerUp, id, pos));
}
void InputSubsystem::PushPointerCancel(int id) {
    Push(InputEvent::Pointer(InputEvent::Type::PointerCancel, id));
}

// Lets go of what the source holds by queueing ordinary releases, so the game sees normal up edges
// at the next RunFrame. A key that another source also holds stays held.
void InputSubsystem::ReleaseAll(InputSource source) {
    // Sources are stored as bits of one byte per key, so each InputSource value must be a bit of
    // its own.
    const auto bit = static_cast<uint8_t>(source);
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (keys_[static_cast<size_t>(k)].mask & bit) PushKey(static_cast<KeyCode>(k), false, source);
    if (source == InputSource::Keyboard) {
        // The window lost the mouse as well: let go of any pressed button.
        for (int b = 0; b < 3; ++b)
            if (mouseButtons_[static_cast<size_t>(b)].mask) {
                InputEvent e;
                e.type = InputEvent::Type::MouseButton;
                e.pointer = b;
                e.down = false;
                e.position = mousePos_;
                Push(e);
            }
        // Canceled rather than lifted, so GetTouch reports these fingers as Canceled and not as
        // Ended.
        for (const PointerState& p : pointers_)
            if (p.held) PushPointerCancel(p.id);
    }
}

// Takes ownership; the returned pointer is the handle for RemoveScript and is valid until then or
// until Shutdown.
ScriptedInput* InputSubsystem::AddScript(std::unique_ptr<ScriptedInput> script) {
    scripts_.push_back(std::move(script));
    return scripts_.back().get();
}

void InputSubsystem::RemoveScript(ScriptedInput* script) {
    std::erase_if(scripts_, [script](const auto& s) { return s.get() == script; });
}

// Looks at the key table only: mouse buttons and touches do not count.
bool InputSubsystem::AnyKey() const {
    for (const KeyState& k : keys_)
        if (k.mask) return true;
    return false;
}
bool InputSubsystem::AnyKeyDown() const {
    for (const KeyState& k : keys_)
        if (k.down) return true;
    return false;
}
// Button 0 is whatever the primary pointer is, so a finger works as the left button. Buttons 1 and
// 2 have states of their own, and other numbers give false.
bool InputSubsystem::MouseButton(int b) const {
    if (b == 0) return primary_.held;
    return b > 0 && b < 3 && mouseButtons_[static_cast<size_t>(b)].mask != 0;
}
bool InputSubsystem::MouseButtonDown(int b) const {
    if (b == 0) return primary_.down;
    return b > 0 && b < 3 && mouseButtons_[static_cast<size_t>(b)].down;
}
bool InputSubsystem::MouseButtonUp(int b) const {
    if (b == 0) return primary_.up;
    return b > 0 && b < 3 && mouseButtons_[static_cast<size_t>(b)].up;
}

// A finger lifted this frame still counts, because its entry stays until the next RunFrame.
int InputSubsystem::TouchCount() const {
    int n = 0;
    for (const PointerState& p : pointers_)
        if (p.id != kMousePointerId) ++n;
    return n;
}

// The index counts fingers in list order and skips the mouse. With the mouse, finger 5 and finger
// 7 in the list, index 1 gives finger 7. Indices shift when an earlier finger goes, so follow a
// finger by its fingerId. An index out of range gives a default Touch.
Touch InputSubsystem::GetTouch(int index) const {
    int n = 0;
    for (const PointerState& p : pointers_) {
        if (p.id == kMousePointerId) continue;
        if (n++ != index) continue;
        Touch t;
        t.fingerId = p.id;
        t.position = p.position;
        t.deltaPosition = p.delta;
        // A press outranks movement: a finger that lands and moves within one frame is Began, with
        // the movement in deltaPosition.
        if (p.down)
            t.phase = TouchPhase::Began;
        else if (p.up)
            t.phase = p.held ? TouchPhase::Moved : (p.canceled ? TouchPhase::Canceled : TouchPhase::Ended);
        else if (p.delta.x != 0 || p.delta.y != 0)
            t.phase = TouchPhase::Moved;
        else
            t.phase = TouchPhase::Stationary;
        return t;
    }
    return Touch{};
}

PointerState* InputSubsystem::FindPointer(int id) {
    for (PointerState& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Returns false when the event must wait for the next frame; in that case the key, button or
// pointer it names has not changed its held state. True means the event is done with, even if it
// was ignored.
bool InputSubsystem::Apply(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::Key: {
            KeyState& k = keys_[Index(e.key)];
            const auto bit = static_cast<uint8_t>(e.source);
            const uint8_t mask =
                e.down ? static_cast<uint8_t>(k.mask | bit) : static_cast<uint8_t>(k.mask & ~bit);
            // Only the first source to press and the last to let go make an edge. If keyboard and
            // pad both hold a key, releasing one clears its bit and nothing more.
            const bool edge = (k.mask == 0) != (mask == 0);
            // A key pressed and released between two frames would otherwise never be seen as held:
            // the press shows in this frame, the release in the next.
            if (edge && k.edged) return false;
            k.mask = mask;
            if (edge) {
                k.edged = true;
                (mask ? k.down : k.up) = true;
            }
            return true;
        }
        case InputEvent::Type::MouseButton: {
            // Reported as done, because an unknown button would otherwise wait forever.
            if (e.pointer < 0 || e.pointer > 2) return true;
            if (e.pointer == 0) {
                // The left button is the mouse pointer.
                InputEvent p = e;
                p.type = e.down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
                p.pointer = kMousePointerId;
                return Apply(p);
            }
            KeyState& k = mouseButtons_[static_cast<size_t>(e.pointer)];
            // Buttons do not track sources: the mask is just 1 or 0, and a repeated press or
            // release makes no edge.
            const bool edge = (k.mask != 0) != e.down;
            if (edge && k.edged) return false;
            k.mask = e.down ? 1 : 0;
            if (edge) {
                k.edged = true;
                (e.down ? k.down : k.up) = true;
            }
            return true;
        }
        case InputEvent::Type::Scroll:
            // Scroll events add up over the frame and never wait.
            scroll_ += e.position;
            return true;
        default:
            break;
    }
    // Pointer events. One edge per pointer per frame.
    const bool edged =
        std::find(edgedPointers_.begin(), edgedPointers_.end(), e.pointer) != edgedPointers_.end();
    PointerState* p = FindPointer(e.pointer);
    if (e.pointer != kMousePointerId) touchSeen_ = true;
    lastWasTouch_ = e.pointer != kMousePointerId;
    switch (e.type) {
        case InputEvent::Type::PointerDown: {
            if (p && p->held) {
                p->position = e.position;  // a repeated down: treat as a move
                return true;
            }
            // The pointer went up earlier in this frame, so the new press waits until that release
            // has been seen.
            if (edged) return false;
            if (!p) {
                pointers_.push_back(PointerState{});
                p = &pointers_.back();
                p->id = e.pointer;
                p->delta = {};
            } else {
                p->delta = p->delta + (e.position - p->position);
            }
            p->position = e.position;
            // Stays as it is while the pointer moves, so the distance from the press can be
            // measured.
            p->pressPosition = e.position;
            p->held = true;
            p->down = true;
            p->canceled = false;
            edgedPointers_.push_back(e.pointer);
            if (e.pointer == kMousePointerId) mousePos_ = e.position;
            return true;
        }
        case InputEvent::Type::PointerMove:
            if (e.pointer == kMousePointerId) mousePos_ = e.position;
            // The mouse has an entry only from the press of its left button to the release; at
            // other times just mousePos_ follows it.
            if (!p) return true;                  // hover
            if (edged && !p->held) return false;  // went up this frame: the move belongs to later
            // Several moves in a frame add up: from x 10 to 14 and then to 20 gives a delta of 4 +
            // 6 = 10.
            p->delta = p->delta + (e.position - p->position);
            p->position = e.position;
            return true;
        case InputEvent::Type::PointerUp:
        case InputEvent::Type::PointerCancel:
            // A release without a press has nothing to end and is dropped.
            if (!p || !p->held) return true;
            // A quick tap is spread out here: down in one frame, up in the next, and gone from the
            // list in the one after.
            if (edged) return false;
            // A cancel brings no position of its own, so the pointer ends where it last was.
            if (e.type == InputEvent::Type::PointerUp) {
                p->delta = p->delta + (e.position - p->position);
                p->position = e.position;
                if (e.pointer == kMousePointerId) mousePos_ = e.position;
            }
            p->held = false;
            p->up = true;
            p->canceled = e.type == InputEvent::Type::PointerCancel;
            edgedPointers_.push_back(e.pointer);
            return true;
        default:
            return true;
    }
}

// Picks the pointer that stands for the mouse: the finger with the lowest id, else the pressed
// mouse, else a hovering one. A pointer released this frame is still in the list, so its up edge
// reaches primary_ as well.
void InputSubsystem::UpdatePrimary() {
    const PointerState* first = nullptr;
    for (const PointerState& p : pointers_)
        if (p.id != kMousePointerId && (!first || p.id < first->id)) first = &p;
    if (!first)
        for (const PointerState& p : pointers_)
            if (p.id == kMousePointerId) first = &p;
    if (first) {
        primary_ = *first;
    } else {
        // Nothing pressed: the mouse hovers, or the last finger's place stays.
        Vec2 last = primary_.position;
        // A fresh state drops the held and edge flags of the pointer that has gone.
        primary_ = PointerState{};
        primary_.id = kMousePointerId;
        primary_.position = lastWasTouch_ ? last : mousePos_;
        // Hovering still gives movement: from x 100 to 130 the delta is 30. After a touch the
        // position stays put and the delta is zero.
        primary_.delta = primary_.position - last;
    }
}

// The order of steps matters: old edges must be cleared before events set new ones, and the
// primary pointer is chosen last, from the finished list.
void InputSubsystem::RunFrame() {
    ++frames_;
    // Forget last frame's edges and finished pointers.
    for (KeyState& k : keys_) k.down = k.up = k.edged = false;
    for (KeyState& k : mouseButtons_) k.down = k.up = k.edged = false;
    // Done before events are applied, so a finger that presses again gets a new entry.
    std::erase_if(pointers_, [](const PointerState& p) { return !p.held; });
    for (PointerState& p : pointers_) {
        p.down = p.up = false;
        p.delta = {};
    }
    edgedPointers_.clear();
    scroll_ = {};

    // Scripts run before the queue is read, so what they push counts in this same frame.
    for (auto& s : scripts_) s->Feed(*this);

    // Events that had to wait come first, in their order, then the new ones.
    pending_.clear();
    // After the swap waiting_ is empty and ready for this frame's refusals, and both lists keep
    // their memory.
    pending_.swap(waiting_);
    pending_.insert(pending_.end(), queue_.begin(), queue_.end());
    queue_.clear();
    for (const InputEvent& e : pending_) {
        // Once an event of a key or pointer waits, every later event of it waits too (order is kept).
        bool blocked = false;
        // For example, up, down and move of one finger in a single frame: the up is applied, the
        // down is refused, and the move must wait behind the down. Mouse buttons and pointers are
        // matched apart, since button 1 and finger 1 share a number.
        for (const InputEvent& w : waiting_) {
            if (w.type == InputEvent::Type::Key && e.type == InputEvent::Type::Key && w.key == e.key)
                blocked = true;
            else if (w.type != InputEvent::Type::Key && e.type != InputEvent::Type::Key &&
                     w.type != InputEvent::Type::Scroll && w.pointer == e.pointer &&
                     (w.type == InputEvent::Type::MouseButton) == (e.type == InputEvent::Type::MouseButton))
                blocked = true;
            if (blocked) break;
        }
        if (blocked || !Apply(e)) {
            waiting_.push_back(e);
        } else {
            // An event that waited is counted once, in the frame that finally takes it.
            ++eventsApplied_;
        }
    }
    UpdatePrimary();
}

}  // namespace engine
