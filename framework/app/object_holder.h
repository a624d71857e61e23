// Polymorphic data objects kept per vertex or per segment of a polyline, and the holder that owns
// one of them together with its run-time class, so that a copy gets a fresh object of that class.
#pragma once

#include <memory>

class QBX_CObject;

// The run-time class of a QBX_CObject family member: its name and how to create an empty one.
struct QBX_RuntimeClass
{
    const char *name;
    std::unique_ptr<QBX_CObject> (*create)();
};

// The run-time class of T (a default-constructible QBX_CObject), one instance per class.
template<class T> const QBX_RuntimeClass *QBX_RuntimeClassOf(const char *name)
{
    static const QBX_RuntimeClass runtimeClass {
        name, []() -> std::unique_ptr<QBX_CObject> { return std::make_unique<T>(); }};
    return &runtimeClass;
}

class QBX_CObject
{
public:
    virtual ~QBX_CObject() = default;
    static const QBX_RuntimeClass *RuntimeClass();
    virtual const QBX_RuntimeClass *GetRuntimeClass() const { return RuntimeClass(); }
    // Copies the values of another object of the same kind; the base has none.
    virtual void Copy(const QBX_CObject &source);
};

class QBX_ObjectHolder
{
public:
    QBX_ObjectHolder();
    QBX_ObjectHolder(const QBX_ObjectHolder &other);
    QBX_ObjectHolder &operator=(const QBX_ObjectHolder &other);
    virtual ~QBX_ObjectHolder();

    // Sets the class and creates a new object of it. Callers use it on empty holders; an object
    // held before is released.
    void Create(const QBX_RuntimeClass *runtimeClass);
    // Drops the own object; when the other holds one, takes its class and a new object of that
    // class filled by Copy. An empty other leaves the class unchanged.
    void CopyFrom(const QBX_ObjectHolder &other);

    const QBX_RuntimeClass *GetRuntimeClass() const { return m_class; }
    QBX_CObject *GetObject() const { return m_object.get(); }

private:
    const QBX_RuntimeClass *m_class;
    std::unique_ptr<QBX_CObject> m_object;
};
