export interface ProductMarkProps {
  tidewhelk: boolean;
}

/** The insect mark of either product; colours and the difference between the forms come from the style sheet. */
export function ProductMark({ tidewhelk }: ProductMarkProps) {
  return (
    <svg className={`product-mark ${tidewhelk ? 'is-tidewhelk' : 'is-quillmot'}`} viewBox="0 0 64 64" fill="none"
      aria-hidden="true">
      <g className="insect-wings">
        <ellipse cx={21} cy={29} rx={13} ry={8} transform="rotate(-35 21 29)" />
        <ellipse cx={43} cy={29} rx={13} ry={8} transform="rotate(35 43 29)" />
      </g>
      <g className="insect-legs">
        <line x1={25} y1={29} x2={14} y2={22} />
        <line x1={24} y1={36} x2={10} y2={37} />
        <line x1={26} y1={44} x2={16} y2={54} />
        <line x1={39} y1={29} x2={50} y2={22} />
        <line x1={40} y1={36} x2={54} y2={37} />
        <line x1={38} y1={44} x2={48} y2={54} />
      </g>
      <ellipse className="insect-body" cx={32} cy={36} rx={9} ry={15} />
      <line x1={32} y1={24} x2={32} y2={49} />
      <line x1={27} y1={20} x2={19} y2={8} />
      <line x1={37} y1={20} x2={45} y2={8} />
      <circle className="insect-head" cx={32} cy={22} r={7} />
      <g className="insect-eyes">
        <circle cx={28} cy={20} r={1.5} />
        <circle cx={36} cy={20} r={1.5} />
      </g>
    </svg>
  );
}
