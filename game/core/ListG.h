/*
 * Chains components through links stored in the elements themselves, so adding and removing need
 * no search. ListG holds the two ends and a count, while the ListNodeG base of an element holds
 * its neighbours. An element has a single pair of links, so it can be in one ListG<T> at a time
 * and must be removed before it is added again.
 */
#pragma once
// An intrusive doubly linked registry of components. Elements compare as the engine compares scene
// objects: a destroyed element reads as none.
#include <functional>
#include <vector>

#include "engine/scene/Object.h"

namespace game {

template <typename T>
class ListG;

// Base of a component type T that can be kept in a ListG<T>.
template <typename T>
class ListNodeG {
public:
    engine::Ref<T> previous;
    engine::Ref<T> next;
};

template <typename T>
class ListG {
public:
    engine::Ref<T> head;
    engine::Ref<T> tail;
    int size = 0;

    int Count() const { return size; }
    T* Head() const { return head.get(); }
    T* Tail() const { return tail.get(); }

    void Add(T* item) {
        if (!engine::Alive(item)) return;
        if (!head) {
            head = item;
            tail = item;
            Node(item).previous = nullptr;
            Node(item).next = nullptr;
        } else {
            T* t = tail.get();
            Node(t).next = item;
            Node(item).previous = t;
            Node(item).next = nullptr;
            tail = item;
        }
        ++size;
    }

    bool Remove(T* item) {
        if (!engine::Alive(item)) return false;
        ListNodeG<T>& n = Node(item);
        if (head.get() == item) {
            if (size == 1 || !n.next) {
                head = nullptr;
                tail = nullptr;
            } else {
                head = n.next;
                Node(head.get()).previous = nullptr;
            }
        } else if (tail.get() == item) {
            tail = n.previous;
            if (tail) Node(tail.get()).next = nullptr;
        } else {
            // Neither an end nor linked means the element is not in a list, so size stays as it
            // is. A sole element never gets here, being the head.
            if (!n.previous && !n.next) return false;
            if (n.previous) Node(n.previous.get()).next = n.next;
            if (n.next) Node(n.next.get()).previous = n.previous;
        }
        n.previous = nullptr;
        n.next = nullptr;
        --size;
        return true;
    }

    void Clear() {
        T* it = head.get();
        while (it) {
            // Taken before the links are cleared, or the walk would stop after the first element.
            T* nx = Node(it).next.get();
            Node(it).previous = nullptr;
            Node(it).next = nullptr;
            it = nx;
        }
        head = nullptr;
        tail = nullptr;
        size = 0;
    }

    bool Contains(const T* item) const {
        if (!item) return false;
        for (T* it = head.get(); it; it = Node(it).next.get())
            if (it == item) return true;
        return false;
    }
    // Appends to out, keeping what it already holds.
    void CopyTo(std::vector<T*>& out) const {
        for (T* it = head.get(); it; it = Node(it).next.get()) out.push_back(it);
    }
    // An element added while the last one is being visited is not reached, as the end was already
    // read.
    void ForEach(const std::function<void(T*)>& action) const {
        for (T* it = head.get(); it;) {
            T* nx = Node(it).next.get();  // the action may remove the element
            action(it);
            it = nx;
        }
    }

    // Enumeration from head to tail.
    class Iterator {
    public:
        explicit Iterator(T* p) : p_(p) {}
        T* operator*() const { return p_; }
        // Reads the link at the moment of stepping, so removing the current element inside a
        // range-for ends the loop there; ForEach allows for that.
        Iterator& operator++() {
            p_ = ListG::Node(p_).next.get();
            return *this;
        }
        bool operator!=(const Iterator& o) const { return p_ != o.p_; }

    private:
        T* p_;
    };
    Iterator begin() const { return Iterator(head.get()); }
    Iterator end() const { return Iterator(nullptr); }

private:
    // Needs T to derive from ListNodeG<T>; the cast does not compile otherwise.
    static ListNodeG<T>& Node(T* t) { return static_cast<ListNodeG<T>&>(*t); }
};

}  // namespace game
