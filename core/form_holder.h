#pragma once

// The one holder of a single-instance form (or widget): made on first use, or by the program block
// at start, and destroyed by its subsystem's state reset, so that each test starts without it.

#include <memory>

namespace zel {

template <typename Form>
class FormHolder {
public:
    FormHolder() = default;
    FormHolder(const FormHolder&) = delete;
    FormHolder& operator=(const FormHolder&) = delete;
    // A form still held when the program ends is left to the process: Qt is gone by then.
    ~FormHolder() { (void)form_.release(); }

    // The form, made now when there is none.
    Form& Get()
    {
        if (!form_)
            form_ = std::make_unique<Form>();
        return *form_;
    }
    // The form, or null when none is made.
    Form* Existing() const { return form_.get(); }
    explicit operator bool() const { return form_ != nullptr; }
    Form* operator->() const { return form_.get(); }
    void Reset() { form_.reset(); }

private:
    std::unique_ptr<Form> form_;
};

}  // namespace zel
