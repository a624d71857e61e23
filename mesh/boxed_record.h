// A record kept on the heap only once it is set, for per-node records that most nodes never
// need: an unset box costs one pointer and reads as a default record.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

// Copies copy the record.
template<typename T> class CBoxed
{
public:
    CBoxed() = default;
    CBoxed(const CBoxed &other)
        : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr)
    {
    }
    CBoxed &operator=(const CBoxed &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    CBoxed(CBoxed &&) noexcept = default;
    CBoxed &operator=(CBoxed &&) noexcept = default;

    bool IsSet() const { return m_value != nullptr; }
    const T &Get() const
    {
        static const T none = T();
        return m_value ? *m_value : none;
    }
    // The record, made (default) when there is none yet.
    T &Mutable()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    // Back to the default record.
    void Reset() { m_value.reset(); }

private:
    std::unique_ptr<T> m_value;
};

// A list that most records leave empty (the loads of an edge, the linked copies of a node): an
// empty list that was never filled costs one pointer instead of a vector's three. Reads as, and
// converts to, a std::vector; copies copy the elements.
template<typename T> class CBoxedVector
{
public:
    using Vector = std::vector<T>;
    using value_type = T;
    using iterator = T *;
    using const_iterator = const T *;

    CBoxedVector() = default;
    CBoxedVector(const CBoxedVector &other)
        : m_value(other.m_value ? std::make_unique<Vector>(*other.m_value) : nullptr)
    {
    }
    CBoxedVector &operator=(const CBoxedVector &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<Vector>(*other.m_value) : nullptr;
        return *this;
    }
    CBoxedVector(CBoxedVector &&) noexcept = default;
    CBoxedVector &operator=(CBoxedVector &&) noexcept = default;
    CBoxedVector &operator=(const Vector &values)
    {
        Mutable() = values;
        return *this;
    }
    CBoxedVector &operator=(Vector &&values)
    {
        Mutable() = std::move(values);
        return *this;
    }
    CBoxedVector &operator=(std::initializer_list<T> values)
    {
        Mutable() = values;
        return *this;
    }

    const Vector &Get() const
    {
        static const Vector none;
        return m_value ? *m_value : none;
    }
    operator const Vector &() const { return Get(); } // NOLINT: reads as the vector
    // The vector itself, made (empty) when there is none yet.
    Vector &Mutable()
    {
        if (!m_value)
            m_value = std::make_unique<Vector>();
        return *m_value;
    }

    bool empty() const { return !m_value || m_value->empty(); }
    std::size_t size() const { return m_value ? m_value->size() : 0; }
    const T &operator[](std::size_t i) const { return (*m_value)[i]; }
    T &operator[](std::size_t i) { return (*m_value)[i]; }
    const T &front() const { return m_value->front(); }
    T &front() { return m_value->front(); }
    const T &back() const { return m_value->back(); }
    T &back() { return m_value->back(); }
    iterator begin() { return m_value ? m_value->data() : nullptr; }
    iterator end() { return m_value ? m_value->data() + m_value->size() : nullptr; }
    const_iterator begin() const { return m_value ? m_value->data() : nullptr; }
    const_iterator end() const { return m_value ? m_value->data() + m_value->size() : nullptr; }
    void push_back(const T &value) { Mutable().push_back(value); }
    // Like the vector's: the storage stays for the next elements.
    void clear()
    {
        if (m_value)
            m_value->clear();
    }

    friend bool operator==(const CBoxedVector &a, const CBoxedVector &b)
    {
        return a.Get() == b.Get();
    }
    friend bool operator==(const CBoxedVector &a, const Vector &b) { return a.Get() == b; }

private:
    std::unique_ptr<Vector> m_value;
};
