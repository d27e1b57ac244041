;;; qob-mode.el --- QOB event files, checked by qoblist  -*- coding: utf-8; lexical-binding: t -*-

;; Version: 1.0.0
;; Package-Requires: ((emacs "27.1"))
;; Keywords: languages

;;; Commentary:

;; A major mode for QOB event files (*.qob), whose events are lines of
;; fields, `^' name `%' digits.  It marks, as they are typed, what
;; qoblist rejects (an error: a line that does not start with `^', `%' or
;; its end; a byte in a value that is no digit, blanks at a line's end
;; and a CR alone among them; a byte order mark or UTF-16 on disk, at
;; the first character) and what it warns of (a name that is no key,
;; whose value it drops, and a line that starts with `%' and takes such a
;; name again; in such a name, a character outside ASCII, a blank or an
;; invisible one: a look-alike of a key, a zero-width space).  A name
;; that a `^' starts again before its `%' stores nothing, and is shown as
;; a comment; one that the file's end cuts off is a warning, as qoblist
;; says on a screen.
;;
;; M-x compile runs qoblist on the file, and each of its diagnostics is
;; an entry that next-error takes you to, at the character it points at,
;; typed a warning or an error.
;;
;; The file is saved as qoblist reads it: a file read with a byte order
;; mark, or as UTF-16, is saved as UTF-8 without one (the buffer is
;; marked modified when it is visited).  A line never starts with a
;; blank: RET and TAB leave none.
;;
;; A language server that gives qoblist's own marks (through Eglot) takes
;; the verdict over: while Eglot manages the buffer, the mode colours it
;; and leaves the errors and warnings to the server (`qob-mark-faults').

;;; Code:

(require 'compile)

(defgroup qob nil
  "QOB event files, which qoblist lists."
  :group 'languages)

(defconst qob-program
  (let* ((here (or load-file-name buffer-file-name))
         (installed (and here (expand-file-name "../../../bin/qoblist"
                                                (file-name-directory here)))))
    (if (and installed (file-executable-p installed)) installed "qoblist"))
  "The qoblist installed beside this file (PREFIX/bin, for a file in
PREFIX/share/emacs/site-lisp), else the one on `exec-path'.")

(defvar-local qob-mark-faults t
  "Whether the mode marks what qoblist rejects or warns of.  nil leaves
that to a language server, and only colours the file.")

;;;; M-x compile

;;;###autoload
(defconst qob--message
  "^\\(.+?\\):\\([0-9]+\\):\\([0-9]+\\): \\(?:\\(warning\\|警告\\)\\|error\\|エラー\\): "
  "A diagnostic of qoblist on a terminal: the file, the line, the byte's
column, and the level, a warning or an error, in English or in Japanese.")

(defun qob--shown-path (shown)
  "The path that qoblist showed as SHOWN on a terminal, which writes
each byte it cannot show as \\xNN, and a backslash as \\x5c: the bytes
again, read as a file name."
  (let ((bytes (encode-coding-string shown (or locale-coding-system 'utf-8))))
    (decode-coding-string
     (replace-regexp-in-string
      "\\\\x\\([0-9a-fA-F][0-9a-fA-F]\\)"
      (lambda (escape) (unibyte-string (string-to-number (substring escape 2) 16)))
      bytes t t)
     (or file-name-coding-system default-file-name-coding-system 'utf-8))))

;;;###autoload
(defun qob--file ()
  "The file of the qoblist message just matched, for `compile'."
  (list (qob--shown-path (match-string-no-properties 1))))

(defun qob--eol-type (coding)
  "How a line end of the file stands in a buffer read with CODING: 0,
LF (a CR before it is the CR of a CR LF); 1, CR LF or LF (a CR left is a
byte); 2, CR (a byte: the file is one line to qoblist)."
  (let ((type (coding-system-eol-type coding)))
    (if (integerp type) type 0)))

(defun qob--line-end (pos eol)
  "Where the line end that starts at POS ends, in a buffer whose line
ends stand as EOL says (see `qob--eol-type'), or nil where none starts
there.  A CR at the end of a file that does not end in a line end is a
byte."
  (let ((c (char-after pos)))
    (cond ((eq eol 2) nil)
          ((eq c ?\n) (1+ pos))
          ((and (eq c ?\r) (eq eol 0) (eq (char-after (1+ pos)) ?\n)) (+ pos 2)))))

(defun qob--target ()
  "The buffer's line and character column, (LINE . COLUMN), of the byte
that the qoblist message just matched points at.  qoblist counts lines
and the bytes of the file as it is on disk; Emacs moves by characters of
its buffer, so the file's characters (in its buffer, or read from the
disk) are counted until they make as many bytes."
  (let* ((file (expand-file-name (car (qob--file))))
         (line (string-to-number (match-string-no-properties 2)))
         (bytes (1- (string-to-number (match-string-no-properties 3))))
         (visiting (find-buffer-visiting file)))
    (with-temp-buffer
      (let* ((coding (cond (visiting
                            (insert-buffer-substring visiting)
                            (buffer-local-value 'buffer-file-coding-system visiting))
                           ((file-readable-p file)
                            (insert-file-contents file)
                            last-coding-system-used)
                           (t 'utf-8)))
             (eol (qob--eol-type coding))
             (counting (coding-system-change-eol-conversion coding 'mac)))
        (goto-char (point-min))
        (if (eq eol 2)
            (setq line 1)
          (forward-line (1- line)))
        ;; In a file whose line ends are CRs, the line is the whole file.
        (while (and (> bytes 0) (not (eobp))
                    (or (eq eol 2) (not (qob--line-end (point) eol))))
          (setq bytes (- bytes (length (encode-coding-string (string (char-after)) counting t))))
          (forward-char 1))
        (cons (line-number-at-pos) (1+ (- (point) (line-beginning-position))))))))

;;;###autoload
(defun qob--target-line () "See `qob--target'." (car (qob--target)))
;;;###autoload
(defun qob--target-column () "See `qob--target'." (cdr (qob--target)))

;; Installed as a package, M-x compile knows qoblist's diagnostics before
;; a QOB file is visited.
;;;###autoload
(with-eval-after-load 'compile
  (add-to-list 'compilation-error-regexp-alist-alist
               `(qoblist ,qob--message qob--file qob--target-line qob--target-column (4 . nil)))
  (add-to-list 'compilation-error-regexp-alist 'qoblist))

;;;; Marks

(defface qob-undefined-face
  '((((class color) (min-colors 8)) :foreground "black" :background "yellow")
    (t :inverse-video t))
  "A field name that is no key, whose value is dropped.  It has a
background, so that a blank in it shows."
  :group 'qob)

(defface qob-strange-face
  '((((class color) (min-colors 88) (background light)) :foreground "black" :background "light sky blue")
    (((class color) (min-colors 8)) :foreground "white" :background "blue")
    (t :inverse-video t :underline t))
  "A character in a field name outside ASCII, a blank or an invisible one."
  :group 'qob)

(defface qob-error-face
  '((((class color) (min-colors 8)) :foreground "white" :background "red")
    (t :inverse-video t))
  "What qoblist rejects.  It has a background, so that a blank shows."
  :group 'qob)

(defvar-local qob--disk-encoding nil
  "Why qoblist rejects the file on disk at its first byte, which the
buffer does not hold: a byte order mark, or UTF-16; nil when it is
neither.")

(defconst qob--keys '("I" "K" "V" "L" "W" "M" "T")
  "The field names that are keys.")

(defun qob--face (pos face)
  "Gives the character at POS the FACE."
  (put-text-property pos (1+ pos) 'face face))

(defun qob--mark (pos face)
  "Gives the character at POS the FACE of a verdict, while the mode marks
faults."
  (when qob-mark-faults (qob--face pos face)))

(defun qob--name (eol)
  "Marks the name whose `^' is at point, and moves past it, to the `%'
or `^' that ends it, or the buffer's end.  Returns its kind: `key',
`undefined', `novalue' for one that the buffer's end cuts off, or nil for
one that a `^' starts again.  A name runs on
over line ends, which are none of its bytes; qoblist compares it up to
its first NUL."
  (let ((caret (point)) (chars nil) (name nil) (nul nil))
    (qob--face caret 'font-lock-keyword-face)
    (forward-char 1)
    (while (not (or (eobp) (memq (char-after) '(?% ?^))))
      (let ((after (qob--line-end (point) eol)))
        (if after
            (goto-char after)
          (push (point) chars)
          (cond (nul)
                ((eq (char-after) 0) (setq nul t))
                (t (setq name (cons (char-after) name))))
          (forward-char 1))))
    ;; A name that the file's end cuts off has no value, and qoblist
    ;; warns of it on a screen, as of a name that is no key.
    (let ((kind (cond ((eobp) 'novalue)
                      ((not (eq (char-after) ?%)) nil)
                      ((member (concat (nreverse name)) qob--keys) 'key)
                      (t 'undefined))))
      (cond ((eq kind 'key)
             (dolist (pos chars) (qob--face pos 'font-lock-variable-name-face)))
            ((null kind)
             (dolist (pos chars) (qob--face pos 'font-lock-comment-face)))
            ((not qob-mark-faults)
             (dolist (pos chars) (qob--face pos 'font-lock-variable-name-face)))
            ((null chars) (qob--face caret 'qob-undefined-face))
            (t (dolist (pos chars)
                 (qob--face pos (if (and (>= (char-after pos) ?!) (<= (char-after pos) ?~))
                                    'qob-undefined-face
                                  'qob-strange-face)))))
      kind)))

(defun qob--fontify (limit)
  "Marks the file from point to LIMIT, and on to the end of what runs on
there, by the rules qoblist reads it by.  Point is at a place where
nothing before it matters (see `qob--safe-start'), a line's start.
Returns nil: it marks the text itself."
  (let ((eol (qob--eol-type buffer-file-coding-system))
        (start (point))
        (line-start t)  ; at the start of a line, outside any value
        (value nil)     ; in a value
        (last nil))     ; the kind of the last name that got a value
    (while (not (or (eobp) (and line-start (>= (point) limit))))
      (let ((c (char-after)) (after (qob--line-end (point) eol)))
        (cond
         (after (goto-char after) (setq line-start t value nil))
         ((eq c ?^)
          (let ((kind (qob--name eol)))
            (when (memq kind '(key undefined))
              (setq last kind)))
          (setq value nil line-start nil)
          (when (eq (char-after) ?%)
            (qob--face (point) 'font-lock-keyword-face)
            (forward-char 1)
            (setq value t)))
         ((eq c ?%)
          ;; A '%' that opens a line takes the name before it again; one
          ;; in a value starts the value again.
          (qob--face (point) (if (or value (eq last 'key) (not qob-mark-faults))
                                 'font-lock-keyword-face
                               'qob-undefined-face))
          (forward-char 1)
          (setq value t line-start nil))
         (value
          (if (and (>= c ?0) (<= c ?9))
              (qob--face (point) 'font-lock-constant-face)
            (qob--mark (point) 'qob-error-face))
          (forward-char 1))
         (t
          (when line-start (qob--mark (point) 'qob-error-face))
          (setq line-start nil)
          (forward-char 1)))))
    (when (and qob--disk-encoding (= start (point-min)) (< start (point-max)))
      (qob--mark start 'qob-error-face))
    nil))

(defun qob--safe-start (pos)
  "The nearest place at or before POS from which the marks after it can
be made knowing nothing before it: the start of a line that starts with
`^' (which starts a name, whatever came before), or the buffer's
start."
  (save-excursion
    (goto-char pos)
    (forward-line 0)
    (while (not (or (bobp) (eq (char-after) ?^)))
      (forward-line -1))
    (point)))

(defvar font-lock-beg)
(defvar font-lock-end)

(defun qob--extend-region ()
  "Fontifies from a safe place (`qob--safe-start')."
  (let ((start (qob--safe-start font-lock-beg)))
    (when (< start font-lock-beg)
      (setq font-lock-beg start)
      t)))

(defun qob--extend-after-change (beg end _old-len)
  "After a change from BEG to END, what is marked anew: from a safe
place before the name the change is in, up to the first `^' after it,
where a name starts whatever came before."
  (cons (qob--safe-start (save-excursion
                           (goto-char beg)
                           (if (re-search-backward "\\^" nil t) (point) beg)))
        (save-excursion
          (goto-char end)
          (if (search-forward "^" nil t) (line-end-position) (point-max)))))

(defconst qob-font-lock-keywords '(qob--fontify)
  "QOB files are marked by one function, which reads them as qoblist
reads them.")

;;;; Saving, indenting, comments

(defun qob--disk-encoding-of (coding)
  "Why qoblist rejects a file read with CODING at its first byte, or nil."
  (cond ((eq (coding-system-type coding) 'utf-16) "UTF-16")
        ((coding-system-get coding :bom) "a byte order mark")))

(defun qob--saved ()
  "After a save: the file on disk is as the buffer is saved."
  (setq qob--disk-encoding (qob--disk-encoding-of buffer-file-coding-system))
  (font-lock-flush))

(defun qob-indent-line ()
  "A QOB line starts at its first column: a blank before `^' is an error."
  (indent-line-to 0))

(defun qob-no-comments ()
  "Says that QOB files have no comments."
  (interactive)
  (user-error "A QOB file has no comments: qoblist rejects a line that does not start with `^' or `%%'"))

(defun qob--follow-server ()
  "While Eglot manages the buffer, its server gives the verdict."
  (setq qob-mark-faults (not (and (fboundp 'eglot-managed-p) (eglot-managed-p))))
  (font-lock-flush))

(defvar qob-mode-map
  (let ((map (make-sparse-keymap)))
    (define-key map [remap comment-dwim] #'qob-no-comments)
    (define-key map [remap comment-line] #'qob-no-comments)
    (define-key map [remap comment-region] #'qob-no-comments)
    map)
  "Keymap for `qob-mode'.")

;;;###autoload
(define-derived-mode qob-mode prog-mode "QOB"
  "A major mode for QOB event files, which qoblist lists.
\\[compile] runs qoblist on the file; \\[next-error] takes you to each of
its diagnostics."
  (setq-local font-lock-defaults '(qob-font-lock-keywords t))
  (add-hook 'font-lock-extend-region-functions #'qob--extend-region t t)
  (setq-local font-lock-extend-after-change-region-function #'qob--extend-after-change)
  (setq-local indent-line-function #'qob-indent-line)
  (setq-local electric-indent-inhibit t)
  (setq-local comment-start nil)
  ;; qoblist's columns count bytes; the column function above turns them
  ;; into characters, which a TAB is one of.
  (setq-local compilation-error-screen-columns nil)
  ;; What qoblist cannot read is saved as it can: UTF-8, no byte order
  ;; mark. The marks show what is on disk until then.
  (setq qob--disk-encoding (qob--disk-encoding-of buffer-file-coding-system))
  (when qob--disk-encoding
    (set-buffer-file-coding-system
     (coding-system-change-eol-conversion 'utf-8 (qob--eol-type buffer-file-coding-system))))
  (add-hook 'after-save-hook #'qob--saved nil t)
  (add-hook 'eglot-managed-mode-hook #'qob--follow-server nil t)
  (when buffer-file-name
    (setq-local compile-command
                (concat (shell-quote-argument qob-program) " "
                        (shell-quote-argument (file-name-nondirectory buffer-file-name))))))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.qob\\'" . qob-mode))

(provide 'qob-mode)

;; qob-lsp, the language server that reports what qoblist's own reader
;; reports, for Eglot (built in from Emacs 29; Debian 12's elpa-eglot):
;; M-x eglot in a QOB buffer starts it.
(defconst qob-lsp-program
  (let* ((here (or load-file-name buffer-file-name))
         (installed (and here (expand-file-name "../../../bin/qob-lsp"
                                                (file-name-directory here)))))
    (if (and installed (file-executable-p installed)) installed "qob-lsp"))
  "The qob-lsp installed beside this file (PREFIX/bin), else the one on
`exec-path'.")

(defvar eglot-server-programs)          ; Eglot's, once it is loaded

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs `(qob-mode . (,qob-lsp-program))))

;;; qob-mode.el ends here
