// A record kept on the heap only once it is set, for per-node records that most nodes never
// need: an unset box costs one pointer and reads as a default record.
#pragma once

#include <memory>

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
        static const T none {};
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
